#pragma once
// Scales its object between an in scale and an out scale. Its start state applies as soon as it is
// created, so an object that starts out at scale 0 never shows a frame at full size. Under a
// horizontal layout group every step re-flows the row.

#include "host/MathTypes.h"
#include "host/Refs.h"
#include "host/Tweener.h"
#include "host/canvas/HorizontalLayoutGroup.h"
#include "tween/InOutTween.h"
#include "tween/TweenFields.h"

namespace tween {

class TweenScale : public InOutTween<TweenScale>,
                   public TweenFields<host::Vec3>,
                   public ObjectActions,
                   public UnscaledTime,
                   public ChainedOut {
public:
    TweenScale() {
        valueIn = {1.0f, 1.0f, 0.0f};
        valueOut = host::Vec3{0.0f};
        timeIn = timeOut = 0.0f;
    }

    // Which components are driven; the others keep the object's own.
    bool x = true;
    bool y = true;
    bool z = true;
    // Values are offsets from OriginScale.
    bool relative = false;

    bool State() const override { return state; }
    void SetState(bool value) override;
    void SetValue(host::Vec3 value);
    // Fires onInComplete, then goes out again if asked; the state stays as the start left it.
    void OnInComplete();
    // Fires onOutComplete, then destruction and deactivation; the state stays as the start left it.
    void OnOutComplete();

    // The local scale when first read, remembered from then on.
    host::Vec3 OriginScale();

    ~TweenScale() override { tween_.Kill(); }

protected:
    void OnCreate() override;

private:
    host::Vec3 originScale_{0.0f};
    bool originScaleSetted_ = false;
    host::Vec3 curValue_{0.0f};
    host::Tween tween_;
    host::Ref<host::HorizontalLayoutGroup> layoutGroup_;
};

}  // namespace tween
