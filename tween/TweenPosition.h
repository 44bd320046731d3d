#pragma once
// Moves its object between an in position and an out position: the anchored position of a UI
// element (x and y only), else the local position. A state given before the first frame survives it;
// activeWhenIn acts on out transitions too.

#include "host/MathTypes.h"
#include "host/Refs.h"
#include "host/Tweener.h"
#include "host/canvas/RectTransform.h"
#include "tween/InOutTween.h"
#include "tween/TweenFields.h"

namespace tween {

class TweenPosition : public InOutTween<TweenPosition>,
                      public TweenFields<host::Vec3>,
                      public ObjectActions,
                      public UnscaledTime,
                      public ChainedOut {
public:
    TweenPosition() {
        valueIn = valueOut = host::Vec3{0.0f};
        timeIn = timeOut = 0.0f;
    }

    // Which components are driven; the others keep the object's own.
    bool x = true;
    bool y = true;
    bool z = true;
    // Values are offsets from OriginPos.
    bool relative = false;

    bool State() const override { return state; }
    void SetState(bool value) override;
    void SetValue(host::Vec3 value);
    // Completion of an in transition: state in, onInComplete, then out again if asked.
    void OnInComplete();
    // Completion of an out transition: state out, onOutComplete, then destruction and deactivation.
    void OnOutComplete();

    float TimeIn() const { return timeIn; }
    void SetTimeIn(float seconds) { timeIn = seconds; }
    float TimeOut() const { return timeOut; }
    void SetTimeOut(float seconds) { timeOut = seconds; }
    // The position when first read (anchored with z = 0 on a UI element), remembered from then on.
    host::Vec3 OriginPos();
    // The object's UI rectangle, looked up again until one is found; null when there is none.
    host::RectTransform* Rect();

    ~TweenPosition() override { tween_.Kill(); }

protected:
    void OnFirstFrame() override;

private:
    host::Vec3 originPos_{0.0f};
    bool originPosSetted_ = false;
    host::Ref<host::RectTransform> rect_;
    host::Vec3 curValue_{0.0f};
    host::Tween tween_;
    bool ignoreStartState_ = false;
};

}  // namespace tween
