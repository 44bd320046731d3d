#pragma once
// Fades its object between an in alpha and an out alpha. It drives the first of canvas group,
// image, 2D sprite and text label found on the object when created.

#include "host/Refs.h"
#include "host/Tweener.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/Image.h"
#include "host/canvas/SpriteRenderer.h"
#include "host/canvas/Text.h"
#include "tween/InOutTween.h"
#include "tween/TweenFields.h"

namespace tween {

class TweenAlpha : public InOutTween<TweenAlpha>,
                   public TweenFields<float>,
                   public ObjectActions,
                   public UnscaledTime,
                   public ChainedOut {
public:
    TweenAlpha() {
        valueIn = 1.0f;
        startState = true;
    }

    // The applied alpha is the value times the target's alpha found when created.
    bool multiplier = false;

    bool State() const override { return state; }
    void SetState(bool value) override;
    // Applies an alpha to the target now (times the origin with multiplier).
    void SetValue(float value);
    // Out when in, in when out.
    void Switch();
    // Completion of an in transition: state in, onInComplete, then out again if asked.
    void OnInComplete();
    // Completion of an out transition: state out, destruction, deactivation, then onOutComplete.
    void OnOutComplete();

    ~TweenAlpha() override { tween_.Kill(); }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    host::Ref<host::CanvasGroup> canvasGroup_;
    host::Ref<host::Image> image_;
    host::Ref<host::SpriteRenderer> spriteRenderer_;
    host::Ref<host::Text> text_;
    host::Tween tween_;
    float originValue_ = 0.0f;
    float curValue_ = 0.0f;
};

}  // namespace tween
