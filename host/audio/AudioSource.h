#pragma once
// Plays a clip on the engine's mixer. Playing state and playback time follow the mixer: the real
// device in the windowed game, the silent device (advanced by each frame's real time) headless.

#include <cstdint>
#include <memory>

#include "host/Component.h"
#include "host/Refs.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioGroup.h"

namespace host {

class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    float volume = 1.0f;        // mixed within 0..1
    float pitch = 1.0f;         // speed and pitch together; mixed within -3..3, below 0 plays backwards
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 flat, 1 panned by its position against the listener
    AudioGroup outputAudioMixerGroup = AudioGroup::Master;
    bool playOnAwake = false;   // starts whenever the component is enabled

    // Starts the clip from the start time (restarts when playing). Nothing happens while the
    // component is not active and enabled, or without a clip that has sound.
    void Play();
    // As Play, the sound beginning `seconds` later; IsPlaying is true during the wait.
    void PlayDelayed(float seconds);
    // Silences it at once; the start time goes back to 0.
    void Stop();
    bool IsPlaying() const { return playing_; }

    // Playback position in clip seconds; while stopped, where the next Play starts.
    float Time() const;
    // Moves the position (a playing source jumps there at once).
    void SetTime(float seconds);
    // As Time and SetTime, in samples of the clip at its own rate.
    int TimeSamples() const;
    void SetTimeSamples(int samples);
    // A playing sound takes a change from the next frame on.
    float Volume() const { return volume; }
    void SetVolume(float value) { volume = value; }
    float Pitch() const { return pitch; }
    void SetPitch(float value) { pitch = value; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    void Start(double delaySeconds);
    double PositionSamples() const;

    int voice_ = -1;
    uint32_t serial_ = 0;
    bool playing_ = false;
    double startSample_ = 0.0;  // at the clip's own rate
    AssetRef<AudioClip> playingClip_;
};

}  // namespace host
