#pragma once
// Drives the weight of the post-processing volume on its object (found when created). Its
// transitions start at once: delayIn and delayOut are carried but not applied.

#include "host/render/PostProcessVolume.h"
#include "tween/SourceScalarTween.h"

namespace tween {

class TweenPPVWeight : public SourceScalarTween<TweenPPVWeight, host::PostProcessVolume, &host::PostProcessVolume::Weight,
                                                &host::PostProcessVolume::SetWeight> {
public:
    static constexpr TweenRules kRules{
        .activatesBothWays = true, .keepsEarlyState = true, .appliesDelay = false, .outEventFirst = true};
};

}  // namespace tween
