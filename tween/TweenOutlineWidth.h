#pragma once
// Drives the width of the outline on its object, looked up on use until one is found. Instead of
// activating the object it enables the outline when a transition starts (in or out) and disables it
// when an out completes. Its transitions carry no delay and run on scaled time, the tweening
// library's default, so they wait while the time scale is 0.

#include "host/Refs.h"
#include "host/render/Outline.h"
#include "tween/PropertyTween.h"
#include "tween/TweenFields.h"

namespace tween {

class TweenOutlineWidth : public PropertyTween<TweenOutlineWidth, float>,
                          public TweenFields<float>,
                          public DeactivateWhenOut,
                          public ChainedOut,
                          public ExternalTimes {
public:
    static constexpr TweenRules kRules{.activatesBothWays = true,
                                       .keepsEarlyState = true,
                                       .appliesDelay = false,
                                       .outEventFirst = true,
                                       .outBeforeInEvent = true};

    TweenOutlineWidth() {
        valueIn = 1.0f;
        timeIn = timeOut = 0.0f;
    }

    // Enable the outline whenever a transition starts.
    bool enableWhenIn = true;
    // Disable the outline when an out transition completes.
    bool disableWhenOut = true;

    // The object's outline, cached once found.
    host::Outline* Outline();
    // The outline's width when first read (0 for good if there is no outline then).
    float OriginValue() { return origin_.Read(Outline(), &host::Outline::Width); }

private:
    using Base = PropertyTween<TweenOutlineWidth, float>;
    friend Base;

    void Apply(float v);
    void Activate();
    void RemoveWhenOut();

    host::Ref<host::Outline> outline_;
    tween::OriginValue origin_;
};

}  // namespace tween
