#pragma once
// Drives the width of the outline on its object, looked up on use until one is found. Instead of
// activating the object it enables the outline when a transition starts (in or out) and disables it
// when an out completes. Its transitions carry no delay and run on scaled time, the tweening
// library's default, so they wait while the time scale is 0.

#include "host/DesignerEvent.h"
#include "host/Easing.h"
#include "host/Refs.h"
#include "host/render/Outline.h"
#include "tween/PropertyTween.h"

namespace tween {

class TweenOutlineWidth : public PropertyTween<TweenOutlineWidth, float> {
public:
    static constexpr TweenRules kRules{.activatesBothWays = true,
                                       .keepsEarlyState = true,
                                       .appliesDelay = false,
                                       .outEventFirst = true,
                                       .outBeforeInEvent = true};

    float valueIn = 1.0f;
    float valueOut = 0.0f;
    float timeIn = 0.0f;
    float timeOut = 0.0f;
    host::Ease easeIn = host::Ease::OutCubic;
    host::Ease easeOut = host::Ease::OutCubic;
    float delayIn = 0.0f;
    float delayOut = 0.0f;
    bool startState = false;
    // Enable the outline whenever a transition starts.
    bool enableWhenIn = true;
    // Disable the outline when an out transition completes.
    bool disableWhenOut = true;
    bool disactiveWhenOut = false;
    bool triggerOutWhenInComplete = false;
    host::DesignerEvent onInComplete;
    host::DesignerEvent onOutComplete;
    // When bound, asked for the duration each time an in (out) transition starts.
    ExternalTimeDelegate externalTimeIn;
    ExternalTimeDelegate externalTimeOut;
    bool state = false;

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
