#pragma once
// The software mixer: a fixed table of voices mixed to stereo float, five output groups with
// volumes in decibels reached through exposed parameters by name.
//
// Threads: the main thread edits voices (Control) and calls Exchange once per frame, which
// publishes every edit at once and fetches what the mixing side did. Render runs on the audio
// device's thread (or on the main thread for the silent device); it never allocates and holds
// the exchange lock only while copying the voice table.

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/audio/AudioGroup.h"

namespace host {

// The frames of a streamed voice: the main thread decodes ahead into it, the mixing side reads
// them once. One writer and one reader, without locks. A counting buffer holds no samples, only
// how many frames the stream has: it times a voice nobody hears exactly as a decoded one.
class StreamBuffer {
public:
    // `capacityFrames` is rounded up to a power of two.
    StreamBuffer(int channels, int capacityFrames, bool counting = false);
    int Channels() const { return channels_; }
    bool Counting() const { return counting_; }

    // --- main thread: writer --------------------------------------------------------------
    int64_t Space() const;
    // Appends `frames` frames (at most Space()).
    void Write(const float* data, int64_t frames);
    // Appends `frames` frames (at most Space()) to a counting buffer.
    void Skip(int64_t frames) { written_.store(written_.load(std::memory_order_relaxed) + frames, std::memory_order_release); }
    // No frames follow: the reader ends the voice once it has read the rest.
    void Finish() { finished_.store(true, std::memory_order_release); }
    bool IsFinished() const { return finished_.load(std::memory_order_acquire); }

    // --- mixing side: reader --------------------------------------------------------------
    int64_t Available() const { return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed); }
    // Frame `offset` past the read position (offset < Available()); never of a counting buffer.
    const float* Frame(int64_t offset) const {
        return data_.data() + ((read_.load(std::memory_order_relaxed) + offset) & mask_) * channels_;
    }
    void Consume(int64_t frames) { read_.store(read_.load(std::memory_order_relaxed) + frames, std::memory_order_release); }

private:
    int channels_;
    bool counting_;
    int64_t mask_;
    std::vector<float> data_;
    std::atomic<int64_t> written_{0};
    std::atomic<int64_t> read_{0};
    std::atomic<bool> finished_{false};
};

// What the main thread asks of one voice.
struct VoiceControl {
    uint32_t serial = 0;          // a new value restarts the voice from `start` after `delay`
    bool active = false;          // false: the voice is silent and idle
    const float* data = nullptr;  // interleaved frames; must stay unchanged while the voice uses it
    StreamBuffer* stream = nullptr;  // instead of `data`: frames arriving as they are decoded
    int64_t frames = 0;           // the clip's length (for a stream, where its position wraps)
    int channels = 1;
    double start = 0.0;           // first data frame
    int64_t delay = 0;            // output frames of silence before the start
    double step = 1.0;            // data frames per output frame (pitch and rate ratio); may be < 0
                                  // (a stream only plays forwards: below 0 it holds still)
    bool loop = false;
    AudioGroup group = AudioGroup::Master;
    // Output left from input left/right, output right from input left/right (mono: both inputs).
    std::array<float, 4> gain{1.0f, 0.0f, 0.0f, 1.0f};
};

// What the mixing side last did with a voice.
struct VoiceStatus {
    uint32_t serial = 0;    // the control serial this status belongs to
    bool playing = false;   // false once a non-looping voice has run off its clip
    double position = 0.0;  // current data frame
};

class Mixer {
public:
    static constexpr int kMaxVoices = 128;
    // The five exposed volume parameters, in decibels (0 dB: unchanged).
    static constexpr const char* kMusicVolume = "Music Volume";
    static constexpr const char* kOverlayMusicVolume = "Overlay Music Volume";
    static constexpr const char* kSoundFxVolume = "Sound FX Volume";
    static constexpr const char* kUiVolume = "UI Volume";
    static constexpr const char* kEnvVolume = "Env Volume";

    explicit Mixer(int sampleRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_; }

    // --- main thread -----------------------------------------------------------------------
    // Sets an exposed parameter; false for an unknown name.
    bool SetFloat(std::string_view name, float decibels);
    // Reads an exposed parameter; false for an unknown name.
    bool GetFloat(std::string_view name, float& decibels) const;
    float GroupDecibels(AudioGroup group) const { return groupDb_[static_cast<int>(group)]; }

    // A free voice, or -1 when all kMaxVoices are busy.
    int AcquireVoice();
    // Silences the voice and makes it free again.
    void ReleaseVoice(int voice);
    // Edits take effect at the next Exchange.
    VoiceControl& Control(int voice) { return controls_[static_cast<size_t>(voice)]; }
    // As of the last Exchange.
    const VoiceStatus& Status(int voice) const { return statuses_[static_cast<size_t>(voice)]; }
    int BusyVoices() const { return busy_; }
    // Publishes every edit since the last call and fetches the mixing side's statuses.
    void Exchange();
    // Renders finished as of the last Exchange. Data a voice stopped using before an Exchange is
    // no longer read once this has grown by 2 past its value at that Exchange (the render then
    // running may have begun before it; the next one fades the old voice out).
    uint64_t RendersSeen() const { return rendersSeen_; }

    // --- mixing side -----------------------------------------------------------------------
    // Advances every voice by `frames` output frames; when `out` is not null, mixes them into it
    // (stereo interleaved, 2 x frames floats, overwritten and limited to -1..1).
    void Render(float* out, int frames);

private:
    struct Playback {
        uint32_t serial = 0;
        bool playing = false;
        double position = 0.0;
        double fraction = 0.0;  // a stream's place between its first two unread frames
        int64_t delay = 0;
        std::array<float, 4> gain{};
    };
    class SpinLock {
    public:
        void lock() {
            while (flag_.test_and_set(std::memory_order_acquire)) {
            }
        }
        void unlock() { flag_.clear(std::memory_order_release); }

    private:
        std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
    };

    template <bool kMix>
    void RenderVoice(const VoiceControl& control, Playback& playback, float* out, int frames);
    template <bool kMix>
    void RenderStream(const VoiceControl& control, Playback& playback, float* out, int first, int frames,
                      std::array<float, 4> g, const std::array<float, 4>& dg);
    float GroupGain(AudioGroup group) const;

    int sampleRate_;
    std::array<float, kAudioGroupCount> groupDb_{};
    // Linear factor of each group's volume, worked out when the volume is set (1 at first).
    std::array<float, kAudioGroupCount> groupGain_{};

    // Main thread.
    std::vector<VoiceControl> controls_;
    std::vector<VoiceStatus> statuses_;
    std::vector<int> freeVoices_;
    std::vector<bool> used_;
    int busy_ = 0;
    int highWater_ = 0;  // voices at or above it have never been used
    uint64_t rendersSeen_ = 0;

    // Shared, under lock_.
    SpinLock lock_;
    std::vector<VoiceControl> sharedControls_;
    std::vector<VoiceStatus> sharedStatuses_;
    // The voices the mixing side renders, as of the last Exchange (first sharedLiveCount_).
    std::array<int, kMaxVoices> sharedLive_{};
    int sharedLiveCount_ = 0;
    uint64_t sharedRenders_ = 0;

    // Mixing side.
    std::vector<VoiceControl> renderControls_;
    std::array<int, kMaxVoices> renderLive_{};
    std::vector<Playback> playback_;
};

}  // namespace host
