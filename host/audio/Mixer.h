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

// What the main thread asks of one voice.
struct VoiceControl {
    uint32_t serial = 0;          // a new value restarts the voice from `start` after `delay`
    bool active = false;          // false: the voice is silent and idle
    const float* data = nullptr;  // interleaved frames; must stay unchanged while the voice uses it
    int64_t frames = 0;
    int channels = 1;
    double start = 0.0;           // first data frame
    int64_t delay = 0;            // output frames of silence before the start
    double step = 1.0;            // data frames per output frame (pitch and rate ratio); may be < 0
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

    // --- mixing side -----------------------------------------------------------------------
    // Advances every voice by `frames` output frames; when `out` is not null, mixes them into it
    // (stereo interleaved, 2 x frames floats, overwritten and limited to -1..1).
    void Render(float* out, int frames);

private:
    struct Playback {
        uint32_t serial = 0;
        bool playing = false;
        double position = 0.0;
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
    float GroupGain(AudioGroup group) const;

    int sampleRate_;
    std::array<float, kAudioGroupCount> groupDb_{};

    // Main thread.
    std::vector<VoiceControl> controls_;
    std::vector<VoiceStatus> statuses_;
    std::vector<int> freeVoices_;
    std::vector<bool> used_;
    int busy_ = 0;
    int highWater_ = 0;  // voices at or above it have never been used

    // Shared, under lock_.
    SpinLock lock_;
    std::vector<VoiceControl> sharedControls_;
    std::vector<VoiceStatus> sharedStatuses_;
    int sharedHighWater_ = 0;

    // Mixing side.
    std::vector<VoiceControl> renderControls_;
    std::vector<Playback> playback_;
};

}  // namespace host
