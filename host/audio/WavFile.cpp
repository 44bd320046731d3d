/*
 * Loads mono or stereo WAV files of 16-bit PCM or 32-bit float from disk. ReadWavInfo walks the
 * chunk headers without reading any samples and notes the encoding, the length and where the data
 * begins; ReadWavSamples then opens the path again and turns that stretch into interleaved floats.
 * Call them in that order with the same path and WavInfo, since the second does no header checks
 * of its own.
 */
#include "host/audio/WavFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace host {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 384000;

// unique_ptr runs its deleter only for a non-null pointer, so a failed fopen needs no clean-up and
// fclose is not called on null.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Leaves the position at the start, which ReadWavInfo relies on to read the RIFF header next. A
// failure gives -1, and that falls under the 12-byte minimum there.
int64_t FileSize(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return size;
}

bool Fail(const std::string& path, const std::string& what, std::string& error) {
    error = path + ": " + what;
    return false;
}

}  // namespace

bool ReadWavInfo(const std::string& path, WavInfo& info, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return Fail(path, "cannot open the sound file", error);
    const int64_t size = FileSize(file.get());
    unsigned char riff[12];
    if (size < 12 || std::fread(riff, 1, 12, file.get()) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Fail(path, "not a WAV file (no RIFF/WAVE header)", error);

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    int64_t pos = 12;
    while (pos + 8 <= size) {
        unsigned char header[8];
        // Sought afresh for each chunk, because the part read of the previous one need not reach
        // its end.
        std::fseek(file.get(), static_cast<long>(pos), SEEK_SET);
        if (std::fread(header, 1, 8, file.get()) != 8) break;
        const uint32_t chunkSize = U32(header + 4);
        const int64_t body = pos + 8;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            if (chunkSize < 16 || body + 16 > size) return Fail(path, "truncated format chunk", error);
            // At most 40 bytes are taken, however long the chunk claims to be; the 26 needed below
            // for an extensible header are within that.
            const size_t want = chunkSize < sizeof(fmt) ? chunkSize : sizeof(fmt);
            if (std::fread(fmt, 1, want, file.get()) != want) return Fail(path, "truncated format chunk", error);
            format = U16(fmt);
            channels = U16(fmt + 2);
            rate = U32(fmt + 4);
            blockAlign = U16(fmt + 12);
            bits = U16(fmt + 14);
            // The extensible header carries the real format code in its sub-format GUID.
            if (format == kFormatExtensible) {
                if (want < 26) return Fail(path, "truncated extensible format chunk", error);
                format = U16(fmt + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat) return Fail(path, "data chunk before the format chunk", error);
            if (channels != 1 && channels != 2)
                return Fail(path, std::to_string(channels) + " channels: only mono and stereo are supported", error);
            if (rate == 0 || rate > kMaxSampleRate)
                return Fail(path, "sample rate " + std::to_string(rate) + " Hz is out of range", error);
            if (format == kFormatPcm && bits == 16) {
                info.encoding = WavInfo::Encoding::Pcm16;
            } else if (format == kFormatFloat && bits == 32) {
                info.encoding = WavInfo::Encoding::Float32;
            } else {
                return Fail(path, "unsupported encoding (format " + std::to_string(format) + ", " +
                                      std::to_string(bits) + " bits): use 16-bit PCM or 32-bit float",
                            error);
            }
            // Only widths 16 and 32 get this far, so the division is exact and the result is never
            // 0: 16-bit stereo gives 4.
            const int bytesPerFrame = channels * bits / 8;
            if (blockAlign != bytesPerFrame) return Fail(path, "block size does not match the format", error);
            if (body + chunkSize > size)
                return Fail(path, "truncated: the data chunk announces " + std::to_string(chunkSize) +
                                      " bytes, the file holds " + std::to_string(size - body),
                            error);
            info.channels = channels;
            info.sampleRate = static_cast<int>(rate);
            // A part frame at the end is dropped: 1002 bytes at 4 a frame are 250 frames.
            info.frames = chunkSize / bytesPerFrame;
            info.dataOffset = body;
            return true;
        }
        // An odd size moves one further: a 5-byte body at 100 puts the next header at 106. A size
        // past the end of the file just ends the loop.
        pos = body + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
    }
    return Fail(path, haveFormat ? "no data chunk" : "no format chunk", error);
}

bool ReadWavSamples(const std::string& path, const WavInfo& info, std::vector<float>& samples,
                    std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return Fail(path, "cannot open the sound file", error);
    // Sizes come from info alone, so a file that has shrunk since ReadWavInfo ends in the short
    // read below, before samples is touched.
    const size_t count = static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels);
    const size_t width = info.encoding == WavInfo::Encoding::Pcm16 ? 2 : 4;
    std::vector<unsigned char> bytes(count * width);
    if (std::fseek(file.get(), static_cast<long>(info.dataOffset), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return Fail(path, "truncated sample data", error);
    samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = bytes.data() + i * width;
        if (info.encoding == WavInfo::Encoding::Pcm16) {
            // The cast to int16_t restores the sign: bytes 0x00 0x80 give -32768 and so -1.0,
            // while 32767 lands just under 1.0.
            samples[i] = static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
        } else {
            const uint32_t bitsValue = U32(p);
            float v;
            std::memcpy(&v, &bitsValue, sizeof v);
            samples[i] = v == v ? v : 0.0f;  // a NaN would poison the whole mix
        }
    }
    return true;
}

}  // namespace host
