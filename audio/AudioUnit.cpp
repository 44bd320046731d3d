/*
 * Carries one voice from its configuration through the start delay and fades to its end. The
 * source's volume is the product of the definition's draw, the fade multiplier and the caller's
 * factor, so each fade step goes through SetVolume. A sound ends by a direct stop, by the
 * finishing call scheduled at its start, or by a fade-out completed in OnTick; all three meet in
 * OnAudioFinishPlaying, which parks or destroys the voice.
 */
#include "audio/AudioUnit.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "host/Engine.h"
#include "host/Random.h"
#include "host/Trace.h"

namespace audio {

namespace {
constexpr const char* kFinishCall = "OnAudioFinishPlaying";
}

// Looks the source up again whenever the kept reference is empty, and returns null if the object
// has none.
host::AudioSource* AudioUnit::Source() {
    if (host::AudioSource* source = audioSource_.Get()) return source;
    audioSource_ = host::Ref<host::AudioSource>(GetComponent<host::AudioSource>());
    return audioSource_.Get();
}

double AudioUnit::FadeInTime() const { return audioData_ ? audioData_->fade.x : 0.0; }

double AudioUnit::FadeOutTime() const { return audioData_ ? audioData_->fade.y : 0.0; }

void AudioUnit::SetAudioData(AudioDataPtr data) {
    audioData_ = std::move(data);
    if (!audioData_) return;
    dataVolume_ = audioData_->Volume();
    dataPitch_ = audioData_->Pitch();
    host::AudioSource* source = Source();
    host::AssetRef<host::AudioClip> clip = audioData_->Clip();
    if (source) {
        source->clip = clip;
        source->pitch = dataPitch_ * pitch_;
        source->loop = audioData_->loop;
        source->spatialBlend = audioData_->spatialBlend;
    }
    int startSample = 0;
    if (audioData_->randomStartPos && clip) {
        const float u = GetEngine().Rand().Value();
        // A draw of 0.25 on a clip of 44100 samples starts at sample 11025. The product is taken
        // in double because a float cannot hold every sample index of a long clip.
        startSample = static_cast<int>(std::floor(static_cast<double>(u) * static_cast<double>(clip->Samples())));
    }
    // Set for every sound, 0 included, so a reused voice does not keep a start position from its
    // previous one.
    if (source) source->SetTimeSamples(startSample);
    // Keeps a SetVolume made before the start silent when the sound is to fade in.
    if (audioData_->fade.x > 0.0f) fadeVolumeMultiplier_ = 0.0;
    if (source) source->outputAudioMixerGroup = audioData_->mixerGroup;
}

float AudioUnit::Volume() {
    host::AudioSource* source = Source();
    return source ? source->volume : 0.0f;
}

void AudioUnit::SetVolume(float value) {
    // The factor is kept apart from the product so that fades can apply it again: a draw of 0.8, a
    // fade at 0.5 and a factor of 0.5 give the source 0.2.
    volume_ = value;
    if (host::AudioSource* source = Source())
        source->volume = static_cast<float>(dataVolume_ * fadeVolumeMultiplier_ * value);
}

void AudioUnit::SetPitch(float value) {
    pitch_ = value;
    if (host::AudioSource* source = Source()) source->pitch = dataPitch_ * value;
}

bool AudioUnit::IsPlaying() {
    host::AudioSource* source = Source();
    return source && source->IsPlaying();
}

void AudioUnit::SetIsPlaying(bool playing) {
    if (!playing) {
        // With a fade-out, stopping only marks the voice; OnTick lowers the volume and finishes it
        // once the fade has run.
        if (FadeOutTime() > 0.0) {
            isFadingOut_ = true;
            fadingOutTimer_ = 0.0;
            return;
        }
        OnAudioFinishPlaying();
        if (host::AudioSource* source = Source()) source->Stop();
        return;
    }
    if (!audioData_) return;
    // A voice reused after a fade-out still holds a multiplier of 0 and would stay silent without
    // this reset. SetVolume below carries the new value to the source.
    fadeVolumeMultiplier_ = FadeInTime() > 0.0 ? 0.0 : 1.0;
    isFadingOut_ = false;
    fadingOutTimer_ = 0.0;
    playingTimer_ = 0.0;
    parked_ = false;
    SetVolume(volume_);
    curDelay_ = audioData_->Delay();
    host::AudioSource* source = Source();
    if (!source) return;
    source->SetEnabled(true);
    source->PlayDelayed(curDelay_);
    // A restarted voice must not be ended by the finishing call of its previous sound.
    CancelCalls(kFinishCall);
    // A looping sound has no natural end, so it gets no finishing call and plays until it is
    // stopped.
    if (!source->loop) {
        // The clip lasts its length divided by the speed it plays at; a clip that does not
        // advance (pitch 0) is over as soon as it would have started.
        const float speed = std::fabs(source->pitch);
        const float length = source->clip ? source->clip->Length() : 0.0f;
        // A delay of 0.5 s and a 3 s clip at pitch 1.5 put the call 0.5 + 3 / 1.5 = 2.5 s from
        // now.
        CallLater(kFinishCall, curDelay_ + (speed > 0.0f ? length / speed : 0.0f));
    }
    if (AudioManager* manager = manager_.Get())
        if (host::GameObject* area = manager->playingArea.Get()) Object().SetParent(area, true);
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled())
        trace.Event("sound").Field("name", audioData_->Name()).Field("voice", Object().Id().index);
}

void AudioUnit::OnAudioFinishPlaying() {
    // A voice stopped early still has its finishing call pending, which would otherwise cut into
    // the next sound it plays.
    CancelCalls();
    id = -1;
    // Without this a reused voice would follow the previous sound's object.
    target_ = host::ObjectRef();
    // A voice already in the pool (a second stop, say) must not be queued twice.
    if (parked_) return;
    host::Trace& trace = GetEngine().GetTrace();
    AudioManager* manager = manager_.Get();
    if (!manager || !manager->enableRecycle) {
        if (trace.Enabled()) trace.Event("voice").Field("event", "destroyed").Field("voice", Object().Id().index);
        GetEngine().Destroy(&Object());
        return;
    }
    if (host::AudioSource* source = Source()) source->SetEnabled(false);
    manager->Park(*this);
    if (trace.Enabled()) trace.Event("voice").Field("event", "parked").Field("voice", Object().Id().index);
}

void AudioUnit::OnTick() {
    if (!audioData_) return;
    host::AudioSource* source = Source();
    if (!source) return;
    const double dt = FrameTime().deltaTime;
    const double fadeIn = FadeInTime();
    const double fadeOut = FadeOutTime();
    if (source->IsPlaying()) {
        playingTimer_ += dt;
        if (host::GameObject* target = target_.Get()) SetPosition(target->Position());
        if (fadeIn > 0.0) {
            // With a fade-in of 0.5 s, 0.1 s of playing gives 0.2. The epsilon makes a timer just
            // short of the end count as complete, and the multiplier is then exactly 1.
            fadeVolumeMultiplier_ = playingTimer_ + host::kTimeEpsilon < fadeIn ? playingTimer_ / fadeIn : 1.0;
            SetVolume(volume_);
        }
    }
    if (fadeOut > 0.0 && !audioData_->loop) {
        const double length = source->clip ? source->clip->Length() : 0.0;
        // Starts the fade early enough to finish with the clip: a 3 s clip with a 1 s fade-out
        // begins at 2 s. Looping sounds are left out and fade only when stopped.
        if (length - source->Time() <= fadeOut) isFadingOut_ = true;
    }
    // Comes after the fade-in step, so when both apply in one frame the fade-out's multiplier is
    // the one that stays.
    if (source->IsPlaying() && isFadingOut_) {
        fadingOutTimer_ += dt;
        // 0.5 s into a 2 s fade gives 0.75; the lower bound keeps a long last frame from making
        // the volume negative.
        fadeVolumeMultiplier_ = std::max(0.0, (fadeOut - fadingOutTimer_) / fadeOut);
        SetVolume(volume_);
        if (fadingOutTimer_ + host::kTimeEpsilon >= fadeOut) {
            isFadingOut_ = false;
            fadingOutTimer_ = 0.0;
            OnAudioFinishPlaying();
            source->Stop();
        }
    }
}

}  // namespace audio
