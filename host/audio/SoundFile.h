#pragma once
// Reading sound files: WAV (every encoding SDL's loader reads: 8/16/24/32-bit PCM, 32-bit float,
// A-law, mu-law, IMA and Microsoft ADPCM, plain or extensible header) and Ogg Vorbis. The header
// is checked against the limits below before anything is decoded, so no file can make a decoder
// ask for a huge buffer; rate and channel conversion goes through SDL's audio stream. Every fault
// is one error line naming the file. Works on bytes in memory (files are read whole first).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _SDL_AudioStream;
struct stb_vorbis;

namespace host {

constexpr int kMinSoundRate = 8000;
constexpr int kMaxSoundRate = 192000;
constexpr int kMaxSoundChannels = 8;
constexpr double kMaxSoundSeconds = 60.0 * 60.0;
// Sound files are read whole; a larger one is refused before it is read.
constexpr int64_t kMaxSoundFileBytes = int64_t{1} << 30;

using SoundBytes = std::shared_ptr<const std::vector<uint8_t>>;

struct SoundInfo {
    enum class Container { Wav, Ogg };
    Container container = Container::Wav;
    std::string encoding;  // for messages: "16-bit PCM", "IMA ADPCM", "Vorbis", ...
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;  // samples per channel (for ADPCM, whole blocks' worth)
};

// The whole file, or null with an error naming it.
SoundBytes ReadSoundBytes(const std::string& path, std::string& error);
// Checks the header of a WAV or Ogg file (by its content, not its name) against the limits.
bool ReadSoundInfo(const std::vector<uint8_t>& bytes, const std::string& name, SoundInfo& info, std::string& error);

// Decodes a sound file in blocks, converted to `outRate` and to mono (mono files) or stereo (any
// other channel count). One decoder per playing stream; not shared between threads.
class SoundDecoder {
public:
    // Null with an error for a file that is refused or cannot be decoded.
    static std::unique_ptr<SoundDecoder> Open(SoundBytes bytes, const std::string& name, int outRate,
                                              std::string& error);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    const SoundInfo& Info() const { return info_; }
    int OutChannels() const { return outChannels_; }
    int OutRate() const { return outRate_; }
    // The file's length in output frames (rounded).
    int64_t OutFrames() const;

    // Continues from `frame` of the file (at its own rate); false when it cannot seek there.
    bool Seek(int64_t frame);
    // Writes up to `frames` output frames (interleaved) to `out`. With `loop`, the file's start
    // follows its end inside the converter, so the seam has neither gap nor click. Fewer frames
    // than asked only at the end of a non-looping file or after a fault (Error()).
    int Read(float* out, int frames, bool loop);
    const std::string& Error() const { return error_; }

private:
    SoundDecoder() = default;
    bool Reset();
    // Feeds the next block of the file into the converter; false at the end of the file.
    bool Feed();
    bool Rewind();
    // The file has ended: lets the converter give out its last frames.
    void Finish();

    SoundInfo info_;
    std::string name_;
    std::string error_;
    SoundBytes bytes_;
    int outRate_ = 0;
    int outChannels_ = 0;
    _SDL_AudioStream* stream_ = nullptr;
    bool flushed_ = false;

    // WAV: the whole file decoded by SDL into its own sample format (null when it holds no frame).
    uint8_t* wav_ = nullptr;
    uint32_t wavBytes_ = 0;
    uint32_t wavAt_ = 0;
    int wavFrameBytes_ = 0;

    // Ogg: stb's decoder over the file bytes.
    ::stb_vorbis* vorbis_ = nullptr;
    std::unique_ptr<char[]> arena_;  // every allocation of the Vorbis decoder
    std::vector<float> block_;

    int64_t fedSinceRewind_ = 0;  // file frames fed since the start or the last loop
    int64_t fed_ = 0;             // file frames fed since the last seek, loops included
    int64_t produced_ = 0;        // output frames read since the last seek
    int64_t endAt_ = -1;          // once the file has ended: produced_ where the sound ends
    uint8_t silence_ = 0;         // a silent byte of the file's sample format
    // Sought to the start with nothing fed since: seeking there again need not decode a packet.
    bool atStart_ = false;
};

// Decodes the whole file at `outRate`: interleaved samples, OutChannels() of them per frame.
bool DecodeSound(SoundBytes bytes, const std::string& name, int outRate, std::vector<float>& samples,
                 int& channels, std::string& error);

// Reads the file at `path` through the same decoders as the game (header, then every sample).
bool CheckSoundFile(const std::string& path, std::string& error);

}  // namespace host
