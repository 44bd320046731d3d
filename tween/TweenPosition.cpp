/*
 * Moves the object by tweening curValue_, with SetValue turning each step into an anchored or a
 * local position. Relative values are added to an origin that OriginPos captures once. SetState
 * launches the transitions, and the completion handlers fire the events and the optional
 * follow-ups.
 */
#include "tween/TweenPosition.h"

#include "host/Engine.h"

namespace tween {

host::RectTransform* TweenPosition::Rect() {
    if (host::RectTransform* rect = rect_.Get()) return rect;
    rect_ = GetComponent<host::RectTransform>();
    return rect_.Get();
}

// Captured once, so offsets do not pile up: from an origin x of 100, values of 20 and then 30 give
// 120 and 130.
host::Vec3 TweenPosition::OriginPos() {
    if (!originPosSetted_) {
        if (host::RectTransform* rect = Rect()) originPos_ = host::Vec3(rect->AnchoredPosition(), 0.0f);
        else originPos_ = Object().LocalPosition();
        originPosSetted_ = true;
    }
    return originPos_;
}

void TweenPosition::OnFirstFrame() {
    // Returning here also skips writing the start value, so after an early SetState that matched
    // the current state the object stays where it was placed.
    if (ignoreStartState_) return;
    state = startState;
    SetValue(startState ? valueIn : valueOut);
}

void TweenPosition::SetState(bool value) {
    // Set even when nothing changes: any state given before the first frame outranks startState.
    ignoreStartState_ = true;
    if (value == state) return;
    if (activeWhenIn) Object().SetActive(true);
    state = value;
    tween_.Kill();
    host::Tweener& tweens = GetEngine().Tweens();
    auto get = [this] { return curValue_; };
    auto set = [this](host::Vec3 v) { SetValue(v); };
    if (value)
        tween_ = Launch(this, tweens.To(get, set, valueIn, timeIn), true, easeIn, delayIn, ignoreTimeScale);
    else
        tween_ = Launch(this, tweens.To(get, set, valueOut, timeOut), false, easeOut, delayOut, ignoreTimeScale);
}

void TweenPosition::SetValue(host::Vec3 value) {
    curValue_ = value;
    const host::Vec3 offset = relative ? OriginPos() : host::Vec3(0.0f);
    if (host::RectTransform* rect = Rect()) {
        // With both axes driven, where the rectangle sits now does not count.
        const host::Vec2 p = x && y ? host::Vec2(0.0f) : rect->AnchoredPosition();
        rect->SetAnchoredPosition({x ? value.x + offset.x : p.x, y ? value.y + offset.y : p.y});
        return;
    }
    // Read afresh at each step, so an axis that is not driven can be moved by other code during
    // the tween.
    const host::Vec3 p = Object().LocalPosition();
    Object().SetLocalPosition({x ? value.x + offset.x : p.x, y ? value.y + offset.y : p.y, z ? value.z + offset.z : p.z});
}

void TweenPosition::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

void TweenPosition::OnOutComplete() {
    state = false;
    // Listeners run before destruction and deactivation are requested, so they still find the
    // object as the move left it.
    onOutComplete.Invoke();
    if (destroyWhenOut) GetEngine().Destroy(&Object());
    if (disactiveWhenOut) Object().SetActive(false);
}

}  // namespace tween
