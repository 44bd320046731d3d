#pragma once
// Test helpers: writes WAV files of known content and makes temporary asset folders.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testaudio {

enum class Encoding { Pcm16, Float32, Pcm8 };

inline void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
inline void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The bytes of a WAV file holding `samples` (interleaved, -1..1). `extensible` writes the
// WAVE_FORMAT_EXTENSIBLE header; an odd "LIST" chunk before the data tests chunk skipping.
inline std::string WavBytes(const std::vector<float>& samples, int channels, int rate,
                            Encoding encoding = Encoding::Pcm16, bool extensible = false) {
    const int bits = encoding == Encoding::Pcm16 ? 16 : encoding == Encoding::Float32 ? 32 : 8;
    const uint16_t code = encoding == Encoding::Float32 ? 3 : 1;
    std::string data;
    for (float s : samples) {
        if (encoding == Encoding::Pcm16) {
            Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
        } else if (encoding == Encoding::Float32) {
            uint32_t bitsValue;
            std::memcpy(&bitsValue, &s, 4);
            Put32(data, bitsValue);
        } else {
            data.push_back(static_cast<char>(std::lround(s * 127.0f) + 128));
        }
    }
    std::string fmt;
    Put16(fmt, extensible ? 0xFFFE : code);
    Put16(fmt, static_cast<uint16_t>(channels));
    Put32(fmt, static_cast<uint32_t>(rate));
    Put32(fmt, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(fmt, static_cast<uint16_t>(channels * bits / 8));
    Put16(fmt, static_cast<uint16_t>(bits));
    if (extensible) {
        Put16(fmt, 22);
        Put16(fmt, static_cast<uint16_t>(bits));
        Put32(fmt, channels == 1 ? 4u : 3u);
        Put16(fmt, code);
        fmt.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVE";
    body += "fmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    body += "LIST";
    Put32(body, 3);
    body += std::string("abc\0", 4);  // odd size plus its pad byte
    body += "data";
    Put32(body, static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int channels,
                     int rate, Encoding encoding = Encoding::Pcm16, bool extensible = false) {
    WriteFile(path, WavBytes(samples, channels, rate, encoding, extensible));
}

// `frames` frames of a sine; in stereo the right channel is the left one inverted.
inline std::vector<float> Sine(int frames, int channels, int rate, float freq, float amp = 0.5f) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        const float s = amp * std::sin(6.2831853f * freq * static_cast<float>(i) / static_cast<float>(rate));
        out.push_back(s);
        if (channels == 2) out.push_back(-s);
    }
    return out;
}

// A fresh, empty folder below the test temp folder, of this process alone (tests run in parallel).
inline std::filesystem::path FreshDir(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("smooch_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace testaudio
