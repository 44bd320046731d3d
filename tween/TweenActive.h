#pragma once
// A timer that shows or hides its own object: in activates it timeIn seconds after the in starts,
// out deactivates it timeOut seconds after the out starts (on unscaled time with ignoreTimeScale).
// Nothing visible is animated.

#include "host/Tweener.h"
#include "tween/TweenFields.h"
#include "tween/Tweenable.h"

namespace tween {

class TweenActive : public Tweenable, public TweenCore, public UnscaledTime {
public:
    bool State() const override { return state; }
    void SetState(bool value) override;
    void In() override;
    void Out() override;
    // Hides the object now and shows it again after timeIn.
    void ForceIn() override;
    // Shows the object now and hides it again after timeOut.
    void ForceOut() override;
    // Sets the active flag and the state at once; a running wait keeps running.
    void ForceSetState(bool value);
    // Stores the timer value; it drives nothing.
    void SetValue(float value) { curValue_ = value; }
    void Switch();
    // End of the in wait: state in, onInComplete, then activation.
    void OnInComplete();
    // End of the out wait: state out, deactivation, then onOutComplete.
    void OnOutComplete();

    ~TweenActive() override { tween_.Kill(); }

protected:
    void OnFirstFrame() override { state = Object().ActiveSelf(); }

private:
    host::Tween tween_;
    float curValue_ = 0.0f;
};

}  // namespace tween
