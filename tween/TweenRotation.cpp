/*
 * Turns the object by tweening curValue_ and writing each step as local Euler angles. SetState
 * settles the state at the start of a transition and picks its duration, easing and delay.
 * SetValue adds the remembered origin when relative is set.
 */
#include "tween/TweenRotation.h"

#include "host/DesignerEvent.h"
#include "host/Engine.h"

namespace tween {

host::Vec3 TweenRotation::OriginRot() {
    if (!originRotSetted_) {
        originRot_ = Trans().LocalEulerAngles();
        originRotSetted_ = true;
    }
    return originRot_;
}

void TweenRotation::OnFirstFrame() {
    state = startState;
    SetValue(startState ? valueIn : valueOut);
}

void TweenRotation::SetState(bool value) {
    if (value == state) return;
    state = value;
    tween_.Kill();
    host::Tweener& tweens = GetEngine().Tweens();
    auto get = [this] { return curValue_; };
    auto set = [this](host::Vec3 v) { SetValue(v); };
    if (value) {
        // Worked out for each transition, so a bound delegate can give a different length every
        // time.
        const float duration = Duration(externalTimeIn, timeIn);
        tween_ = Launch(this, tweens.To(get, set, valueIn, duration), true, easeIn, delayIn, ignoreTimeScale);
    } else {
        const float duration = Duration(externalTimeOut, timeOut);
        tween_ = Launch(this, tweens.To(get, set, valueOut, duration), false, easeOut, delayOut, ignoreTimeScale);
    }
}

void TweenRotation::SetValue(host::Vec3 value) {
    // The tween reads this back rather than the object's angles, so a value such as 360 keeps its
    // full turn.
    curValue_ = value;
    const host::Vec3 offset = relative ? OriginRot() : host::Vec3(0.0f);
    const host::Vec3 e = Trans().LocalEulerAngles();
    Trans().SetLocalEulerAngles({x ? value.x + offset.x : e.x, y ? value.y + offset.y : e.y, z ? value.z + offset.z : e.z});
}

}  // namespace tween
