#pragma once
// One voice of the audio manager: an object with an audio source that plays one sound definition
// at a time, with the definition's draws, its start delay and its fades, and is parked for reuse
// (or destroyed) when the sound is over.

#include <memory>

#include "audio/AudioData.h"
#include "host/Component.h"
#include "host/Refs.h"
#include "host/audio/AudioSource.h"

namespace audio {

class AudioManager;
using AudioDataPtr = std::shared_ptr<AudioData>;

class AudioUnit : public host::Component {
public:
    int id = -1;  // -1 when created and whenever it finishes

    const AudioDataPtr& AudioData() const { return audioData_; }
    // Configures the voice for a new play of `data`: draws volume, pitch, clip and start sample.
    void SetAudioData(AudioDataPtr data);
    // The audio source on the voice's object (looked up once).
    host::AudioSource* Source();
    host::GameObject* Target() const { return target_.Get(); }
    // While playing, the voice follows this object's world position every frame.
    void SetTarget(host::GameObject* target) { target_ = host::ObjectRef(target); }
    // The audio source's current volume (draw x fade x factor).
    float Volume();
    // Sets the caller's volume factor.
    void SetVolume(float value);
    // The caller's pitch factor (kept across plays).
    float Pitch() const { return pitch_; }
    void SetPitch(float value);
    host::Vec3 Position() const { return Object().Position(); }
    void SetPosition(host::Vec3 world) { Object().SetPosition(world); }
    // The audio source's own playing state.
    bool IsPlaying();
    // True starts the sound (after the drawn delay); false stops it, through the fade-out if any.
    void SetIsPlaying(bool playing);
    void Play() { SetIsPlaying(true); }
    void Stop() { SetIsPlaying(false); }
    // Ends the voice: parks it in the manager's pool, or destroys it when recycling is off.
    void OnAudioFinishPlaying();

    // Working state, for tests and tools.
    float FadeVolumeMultiplier() const { return static_cast<float>(fadeVolumeMultiplier_); }
    bool IsFadingOut() const { return isFadingOut_; }
    bool IsParked() const { return parked_; }
    float CurrentDelay() const { return curDelay_; }
    float DataPitch() const { return dataPitch_; }

protected:
    void OnTick() override;

private:
    friend class AudioManager;

    double FadeOutTime() const;
    double FadeInTime() const;

    AudioDataPtr audioData_;
    host::Ref<host::AudioSource> audioSource_;
    host::ObjectRef target_;
    host::Ref<AudioManager> manager_;
    float volume_ = 1.0f;
    float dataVolume_ = 1.0f;
    double fadeVolumeMultiplier_ = 1.0;
    float pitch_ = 1.0f;
    float dataPitch_ = 1.0f;
    double playingTimer_ = 0.0;
    double fadingOutTimer_ = 0.0;
    bool isFadingOut_ = false;
    float curDelay_ = 0.0f;
    bool parked_ = false;
};

}  // namespace audio
