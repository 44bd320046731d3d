#pragma once
// Turns its object between in and out Euler angles (degrees). Angles are interpolated as numbers,
// so 0 to 360 on one axis is one full turn. Its start state always applies on the first frame.

#include <memory>

#include "host/GameObject.h"
#include "host/MathTypes.h"
#include "host/Tweener.h"
#include "tween/InOutTween.h"
#include "tween/TweenFields.h"

namespace tween {

class TweenRotation : public InOutTween<TweenRotation>,
                      public TweenFields<host::Vec3>,
                      public UnscaledTime,
                      public ExternalTimes {
public:
    TweenRotation() {
        valueIn = valueOut = host::Vec3{0.0f};
        timeIn = timeOut = 0.0f;
        startState = true;
    }

    // Which angles are driven; the others keep the object's own at every step.
    bool x = true;
    bool y = true;
    bool z = true;
    // Values are offsets from OriginRot.
    bool relative = false;

    bool State() const override { return state; }
    void SetState(bool value) override;
    void SetValue(host::Vec3 value);
    // Fires onInComplete; the state stays as the transition's start left it.
    void OnInComplete() { onInComplete.Invoke(); }
    // Fires onOutComplete; the state stays as the transition's start left it.
    void OnOutComplete() { onOutComplete.Invoke(); }

    // The local Euler angles when first read, remembered from then on.
    host::Vec3 OriginRot();
    // The node that is turned: the object itself.
    host::GameObject& Trans() const { return Object(); }

    ~TweenRotation() override { tween_.Kill(); }

protected:
    void OnFirstFrame() override;

private:
    host::Vec3 originRot_{0.0f};
    bool originRotSetted_ = false;
    host::Vec3 curValue_{0.0f};
    host::Tween tween_;
};

}  // namespace tween
