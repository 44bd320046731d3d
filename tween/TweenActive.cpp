/*
 * Shows or hides the object after a wait that SetState starts, having recorded the new state at
 * once. In and Out ignore a request for the state already held. ForceIn and ForceOut therefore set
 * the opposite state first, which also switches the object immediately.
 */
#include "tween/TweenActive.h"

#include "host/Engine.h"

namespace tween {

void TweenActive::SetState(bool value) {
    if (value == state) return;
    state = value;
    // Ends the wait in progress, whose completion would otherwise still switch the object.
    tween_.Kill();
    // The timer value only measures the wait, which is always the full duration.
    host::Tween t = GetEngine().Tweens().To([this] { return curValue_; }, [this](float v) { SetValue(v); },
                                            value ? 1.0f : 0.0f, value ? timeIn : timeOut);
    tween_ = Launch(this, t, value, host::kDefaultEase, 0.0f, ignoreTimeScale);
}

void TweenActive::In() {
    if (!state) SetState(true);
}

void TweenActive::Out() {
    if (state) SetState(false);
}

void TweenActive::ForceSetState(bool value) {
    Object().SetActive(value);
    state = value;
}

void TweenActive::ForceIn() {
    ForceSetState(false);
    In();
}

void TweenActive::ForceOut() {
    ForceSetState(true);
    Out();
}

void TweenActive::Switch() {
    if (state) Out();
    else In();
}

void TweenActive::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    Object().SetActive(true);
}

void TweenActive::OnOutComplete() {
    state = false;
    Object().SetActive(false);
    onOutComplete.Invoke();
}

}  // namespace tween
