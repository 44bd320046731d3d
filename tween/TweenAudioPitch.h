#pragma once
// Drives the pitch of the audio source on its object (found when created).

#include "host/audio/AudioSource.h"
#include "tween/SourceScalarTween.h"

namespace tween {

class TweenAudioPitch
    : public SourceScalarTween<TweenAudioPitch, host::AudioSource, &host::AudioSource::Pitch, &host::AudioSource::SetPitch> {
public:
    static constexpr TweenRules kRules{.activatesBothWays = true, .keepsEarlyState = true, .outEventFirst = true};

    TweenAudioPitch() {
        valueIn = 2.0f;
        valueOut = 1.0f;
        timeIn = timeOut = 0.0f;
    }
};

}  // namespace tween
