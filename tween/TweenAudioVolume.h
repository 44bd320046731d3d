#pragma once
// Drives the volume of the audio source on its object (found when created).

#include "host/audio/AudioSource.h"
#include "tween/SourceScalarTween.h"

namespace tween {

class TweenAudioVolume
    : public SourceScalarTween<TweenAudioVolume, host::AudioSource, &host::AudioSource::Volume, &host::AudioSource::SetVolume> {
public:
    static constexpr TweenRules kRules{.activatesBothWays = true, .keepsEarlyState = true, .outEventFirst = true};

    TweenAudioVolume() {
        valueIn = 2.0f;
        valueOut = 1.0f;
        timeIn = timeOut = 0.0f;
    }
};

}  // namespace tween
