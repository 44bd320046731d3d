#pragma once
// Reading WAV files: 16-bit PCM or 32-bit float, mono or stereo. Every fault gives one error line
// naming the file; nothing is read past what the header promises.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct WavInfo {
    enum class Encoding { Pcm16, Float32 };
    Encoding encoding = Encoding::Pcm16;
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;      // samples per channel
    int64_t dataOffset = 0;  // byte offset of the first sample in the file
};

// Reads and checks the header, including that the file holds every sample it announces.
bool ReadWavInfo(const std::string& path, WavInfo& info, std::string& error);
// Reads every sample as float in -1..1, channels interleaved; `info` from ReadWavInfo.
bool ReadWavSamples(const std::string& path, const WavInfo& info, std::vector<float>& samples,
                    std::string& error);

}  // namespace host
