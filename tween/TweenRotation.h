#pragma once
// Turns its object between in and out Euler angles (degrees). Angles are interpolated as numbers,
// so 0 to 360 on one axis is one full turn. Its start state always applies on the first frame.

#include <memory>

#include "host/DesignerEvent.h"
#include "host/Easing.h"
#include "host/GameObject.h"
#include "host/MathTypes.h"
#include "host/Tweener.h"
#include "tween/InOutTween.h"

namespace tween {

class TweenRotation : public InOutTween<TweenRotation> {
public:
    host::Vec3 valueIn{0.0f};
    host::Vec3 valueOut{0.0f};
    float timeIn = 0.0f;
    float timeOut = 0.0f;
    host::Ease easeIn = host::Ease::OutCubic;
    host::Ease easeOut = host::Ease::OutCubic;
    float delayIn = 0.0f;
    float delayOut = 0.0f;
    bool startState = true;
    // Which angles are driven; the others keep the object's own at every step.
    bool x = true;
    bool y = true;
    bool z = true;
    // Values are offsets from OriginRot.
    bool relative = false;
    bool ignoreTimeScale = true;
    host::DesignerEvent onInComplete;
    host::DesignerEvent onOutComplete;
    // When bound, asked for the duration each time an in (out) transition starts, instead of timeIn (timeOut).
    ExternalTimeDelegate externalTimeIn;
    ExternalTimeDelegate externalTimeOut;
    bool state = false;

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
