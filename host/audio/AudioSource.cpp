/*
 * Keeps the playing state of one source and leaves the sound to AudioSystem, which sets voice_,
 * serial_ and playingClip_ when a start succeeds. The start position is held in samples at the
 * clip's own rate, and setting it during play starts the sound again from there.
 */
#include "host/audio/AudioSource.h"

#include <cmath>

#include "host/Engine.h"
#include "host/audio/AudioSystem.h"

namespace host {

void AudioSource::Play() { Start(0.0); }

void AudioSource::PlayDelayed(float seconds) { Start(seconds > 0.0f ? seconds : 0.0); }

void AudioSource::Start(double delaySeconds) {
    if (!IsActiveAndEnabled()) return;
    playing_ = AudioSystem::For(GetEngine()).Start(*this, delaySeconds);
}

void AudioSource::Stop() {
    if (AudioSystem* system = AudioSystem::Find(GetEngine())) system->Stop(*this);
    playing_ = false;
    startSample_ = 0.0;
}

// Converts the mixer's position to the clip's own rate: 96000 frames of data at 48000 Hz are 88200
// samples of a 44100 Hz file. Until the mixer's status carries this play's serial it describes an
// earlier one, so the start position is returned.
double AudioSource::PositionSamples() const {
    if (playing_ && voice_ >= 0 && playingClip_ && playingClip_->DataRate() > 0) {
        if (const AudioSystem* system = AudioSystem::Find(GetEngine())) {
            const VoiceStatus& status = system->GetMixer().Status(voice_);
            if (status.serial == serial_)
                return status.position * playingClip_->Frequency() / playingClip_->DataRate();
        }
    }
    return startSample_;
}

float AudioSource::Time() const {
    const AudioClip* c = playing_ ? playingClip_.get() : clip.get();
    if (!c || c->Frequency() <= 0) return 0.0f;
    return static_cast<float>(PositionSamples() / c->Frequency());
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* c = playing_ ? playingClip_.get() : clip.get();
    startSample_ = c && seconds > 0.0f ? static_cast<double>(seconds) * c->Frequency() : 0.0;
    if (playing_) Start(0.0);
}

int AudioSource::TimeSamples() const { return static_cast<int>(std::floor(PositionSamples())); }

void AudioSource::SetTimeSamples(int samples) {
    startSample_ = samples > 0 ? samples : 0;
    if (playing_) Start(0.0);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace host
