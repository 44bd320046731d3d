#pragma once
// The in/out contract of the tween family: a state (true = in, or on the way in) and the ways to
// move it. Designer events reach every member through these registered operations. Members that
// only share the contract's shape (colour, property-block and scalar tweens) derive from TweenBase.

#include <memory>

#include "host/Component.h"
#include "host/DesignerEvent.h"
#include "host/Easing.h"
#include "host/Tweener.h"

namespace tween {

// What every member shares, whether it implements the contract or only offers its shape: starting
// a transition tied to the object, its "tween" trace and the duration providers.
class TweenBase : public host::Component {
public:
    // A bound operation with no argument that gives a duration in seconds.
    using ExternalTimeDelegate = std::shared_ptr<const host::OperationRef>;

protected:
    // Gives a fresh transition its easing, delay and clock, ties it to this object (so it dies
    // silently with it) and makes its end trace "tween" and call self's OnInComplete/OnOutComplete.
    template <typename Self>
    host::Tween Launch(Self* self, host::Tween tween, bool in, host::Ease ease, float delay, bool ignoreTimeScale) {
        return tween.SetEase(ease)
            .SetDelay(delay)
            .SetIgnoreTimeScale(ignoreTimeScale)
            .SetLink(Object().Id())
            .OnComplete([self, in] {
                self->TraceCompletion(in);
                if (in) self->OnInComplete();
                else self->OnOutComplete();
            });
    }

    // The provider's answer when it is bound and its target alive, else `fallback`.
    static float Duration(const ExternalTimeDelegate& provider, float fallback);

    // Writes the "tween" trace event of a completed transition.
    void TraceCompletion(bool in) const;
};

class Tweenable : public TweenBase {
public:
    // The state; it flips when a transition starts, not when it ends.
    virtual bool State() const = 0;
    // Starts the transition towards `state`; setting the state it already has does nothing.
    virtual void SetState(bool state) = 0;
    // When out: jump to the out value, then animate in.
    virtual void In() = 0;
    // When in: jump to the in value, then animate out.
    virtual void Out() = 0;
    // A full in transition from the out value, whatever the state.
    virtual void ForceIn() = 0;
    // A full out transition from the in value, whatever the state.
    virtual void ForceOut() = 0;
};

}  // namespace tween
