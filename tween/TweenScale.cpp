/*
 * Scales the object by tweening curValue_ and, after each write, rebuilds the horizontal layout
 * group of its parent if there is one. SetState records the state and launches the tween. The
 * completion handlers leave state alone and only run the event and the follow-ups.
 */
#include "tween/TweenScale.h"

#include "host/Engine.h"

namespace tween {

void TweenScale::OnCreate() {
    // Looked up once, at creation: a parent given later is not followed.
    if (host::GameObject* parent = Object().Parent()) layoutGroup_ = parent->GetComponent<host::HorizontalLayoutGroup>();
    // Applied at creation rather than on the first frame, so a state set afterwards is not
    // overwritten by startState.
    state = startState;
    SetValue(startState ? valueIn : valueOut);
}

host::Vec3 TweenScale::OriginScale() {
    if (!originScaleSetted_) {
        originScale_ = Object().LocalScale();
        originScaleSetted_ = true;
    }
    return originScale_;
}

void TweenScale::SetState(bool value) {
    if (value == state) return;
    state = value;
    tween_.Kill();
    host::Tweener& tweens = GetEngine().Tweens();
    auto get = [this] { return curValue_; };
    auto set = [this](host::Vec3 v) { SetValue(v); };
    if (value) {
        if (activeWhenIn) Object().SetActive(true);
        tween_ = Launch(this, tweens.To(get, set, valueIn, timeIn), true, easeIn, delayIn, ignoreTimeScale);
    } else {
        tween_ = Launch(this, tweens.To(get, set, valueOut, timeOut), false, easeOut, delayOut, ignoreTimeScale);
    }
}

void TweenScale::SetValue(host::Vec3 value) {
    curValue_ = value;
    // Relative scales are added, not multiplied: a value of 0.5 on an origin of 1 gives 1.5, and 0
    // gives the origin itself.
    const host::Vec3 offset = relative ? OriginScale() : host::Vec3(0.0f);
    const host::Vec3 s = Object().LocalScale();
    Object().SetLocalScale({x ? value.x + offset.x : s.x, y ? value.y + offset.y : s.y, z ? value.z + offset.z : s.z});
    if (host::HorizontalLayoutGroup* layout = layoutGroup_.Get()) layout->RebuildNow();
}

void TweenScale::OnInComplete() {
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

void TweenScale::OnOutComplete() {
    onOutComplete.Invoke();
    if (destroyWhenOut) GetEngine().Destroy(&Object());
    if (disactiveWhenOut) Object().SetActive(false);
}

}  // namespace tween
