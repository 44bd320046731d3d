#pragma once
// The designer fields the tween members share, in groups: every member has TweenCore, every
// member driving a value TweenFields, and each inherits the optional groups it offers. A member sets its own defaults in its
// constructor and declares only its extra fields; the transition machine and the registration
// find a field wherever it sits.

#include "host/DesignerEvent.h"
#include "host/Easing.h"
#include "tween/Tweenable.h"

namespace tween {

struct TweenCore {
    float timeIn = 1.0f;
    float timeOut = 1.0f;
    host::DesignerEvent onInComplete;
    host::DesignerEvent onOutComplete;
    bool state = false;
};

template <typename V>
struct TweenFields : TweenCore {
    V valueIn{};
    V valueOut{};
    host::Ease easeIn = host::Ease::OutCubic;
    host::Ease easeOut = host::Ease::OutCubic;
    float delayIn = 0.0f;
    float delayOut = 0.0f;
    bool startState = false;
};

// Deactivate the object when an out transition completes.
struct DeactivateWhenOut {
    bool disactiveWhenOut = false;
};

// What a transition does to its object besides deactivating it.
struct ObjectActions : DeactivateWhenOut {
    // Activate the object when a transition starts (in transitions only, or both ways where the
    // member's rules say so).
    bool activeWhenIn = false;
    // Destroy the object when an out transition completes.
    bool destroyWhenOut = false;
};

// Run on unscaled time: keep going while the time scale is 0.
struct UnscaledTime {
    bool ignoreTimeScale = true;
};

// Go straight out when an in transition completes.
struct ChainedOut {
    bool triggerOutWhenInComplete = false;
};

// When bound, asked for the duration each time an in (out) transition starts.
struct ExternalTimes {
    TweenBase::ExternalTimeDelegate externalTimeIn;
    TweenBase::ExternalTimeDelegate externalTimeOut;
};

}  // namespace tween
