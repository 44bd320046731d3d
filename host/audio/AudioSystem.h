#pragma once
// The sound of one engine: its mixer, its voices and the output device. Created on first use for
// an engine and gone with it; it starts on the silent device, which advances playback by each
// frame's real time (so headless runs behave like the windowed game). The windowed game calls
// OpenDevice once to hear it. While nothing hears the mix, streamed clips are not decoded: their
// frames are only counted, so voices start, advance and end on the same frames as when heard.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "host/Engine.h"
#include "host/Handle.h"
#include "host/audio/Mixer.h"
#include "host/audio/SoundFile.h"

namespace host {

class AudioClip;
class AudioListener;
class AudioSource;

class AudioSystem : public EngineService {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kDeviceBufferFrames = 512;
    // Frames decoded ahead for each streamed voice (about 1.4 s): the main thread may stall that
    // long before the music runs dry.
    static constexpr int kStreamAheadFrames = 1 << 16;

    // The engine's audio system, created (silent) on first use.
    static AudioSystem& For(Engine& engine);
    // The engine's audio system if it has one.
    static AudioSystem* Find(const Engine& engine);

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens SDL's default audio device (48 kHz stereo float) and mixes into it from now on. On a
    // machine without one, logs one line and stays silent; false then.
    bool OpenDevice();
    bool DeviceOpen() const { return device_ != 0; }
    // Something reads the samples of Mixer::Render besides a device (a recorder, a test): streamed
    // clips are decoded from now on, those playing from where they are.
    void EnableMixOutput();
    // True once a device is open or EnableMixOutput was called.
    bool MixOutputEnabled() const { return device_ != 0 || mixOutput_; }
    int SampleRate() const { return mixer_.SampleRate(); }
    Mixer& GetMixer() { return mixer_; }
    const Mixer& GetMixer() const { return mixer_; }

    // Reads a clip's samples at the mixer's rate (nothing when already read); false for a bad clip.
    bool LoadClip(AudioClip& clip);

    // Streams decoding for voices plus those waiting until the mixer has let go of them.
    size_t StreamsHeld() const;

    // Used by AudioListener.
    void SetListener(const AudioListener* listener);
    void ClearListener(const AudioListener* listener);

private:
    friend class AudioSource;

    // Starts `source` on a voice; false when it cannot sound (no clip data, every voice busy).
    bool Start(AudioSource& source, double delaySeconds);
    void Stop(AudioSource& source);
    // Volume, pitch, loop, group and panning of a playing source, published at the next Exchange.
    void UpdateVoice(int voice, const AudioSource& source);
    // The frame's late-update step: advances the silent device, publishes, collects ended voices.
    void LateUpdate();

    // A streamed clip playing on a voice: its decoder and the frames it has decoded (or counted)
    // ahead.
    struct Stream {
        std::shared_ptr<AudioClip> clip;
        std::unique_ptr<SoundDecoder> decoder;
        std::unique_ptr<StreamBuffer> buffer;
        bool loop = false;
        int64_t fromFrame = 0;  // the file frame the decoder was sought to
        int64_t counted = 0;    // frames a counting buffer has been given since then
    };
    // A stream of `clip` from file frame `fromFrame` on, filled; null when the clip cannot be
    // decoded or its decoder cannot seek there.
    std::unique_ptr<Stream> OpenStream(std::shared_ptr<AudioClip> clip, int64_t fromFrame, bool loop);
    // Decodes (or counts) into the voice's buffer until it is full (or the clip has ended).
    void Fill(Stream& stream);
    // How many of the next `want` frames the decoder would give, without decoding them.
    static int64_t CountFrames(const Stream& stream, int64_t want);
    // Swaps each counting stream for a decoding one that goes on where the voice is.
    void DecodeCountedStreams();
    // Hands the voice's stream to the retired list, freed once the mixer can no longer read it;
    // its decoder (never read by the mixer) goes back to the clip at once.
    void Retire(int voice);
    void FreeRetired();

    Engine& engine_;
    Mixer mixer_;
    std::vector<ComponentId> owners_;  // the source on each mixer voice
    // What UpdateVoice last read of a voice's source when it was flat (no spatial blend, so
    // nothing else counts): the same again would write the same controls. All 4-byte fields, so
    // compared by bits.
    struct FlatInputs {
        int32_t dataRate = -1;  // the playing clip's, -1 for none
        float pitch = 0.0f;
        float volume = 0.0f;
        float spatialBlend = 0.0f;
        int32_t loop = 0;
        int32_t group = 0;
        int32_t known = 0;  // 0 until the voice's controls were written from flat inputs
    };
    std::vector<FlatInputs> flatInputs_;  // per voice
    int voiceEnd_ = 0;                 // one past the highest voice owned (or owned lately)
    ComponentId listener_;
    uint32_t device_ = 0;
    double silentFrames_ = 0.0;  // output frames owed to the silent device
    bool mixOutput_ = false;
    bool warnedBusy_ = false;
    // Clips a voice has read stay alive as long as the device may still be reading them.
    std::vector<std::shared_ptr<AudioClip>> retained_;
    std::unordered_set<const AudioClip*> retainedSet_;
    std::vector<std::unique_ptr<Stream>> streams_;  // per voice; null when not streaming
    struct Retired {
        std::unique_ptr<Stream> stream;
        uint64_t freeAt = 0;  // renders seen; 0 until the Exchange that publishes the change
    };
    std::vector<Retired> retired_;
    std::vector<float> decodeScratch_;
};

}  // namespace host
