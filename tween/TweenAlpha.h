#pragma once
// Fades its object between an in alpha and an out alpha. It drives the first of canvas group,
// image, 2D sprite and text label found on the object when created.

#include "host/DesignerEvent.h"
#include "host/Easing.h"
#include "host/Refs.h"
#include "host/Tweener.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/Image.h"
#include "host/canvas/SpriteRenderer.h"
#include "host/canvas/Text.h"
#include "tween/InOutTween.h"

namespace tween {

class TweenAlpha : public InOutTween<TweenAlpha> {
public:
    float valueIn = 1.0f;
    float valueOut = 0.0f;
    float timeIn = 1.0f;
    float timeOut = 1.0f;
    host::Ease easeIn = host::Ease::OutCubic;
    host::Ease easeOut = host::Ease::OutCubic;
    float delayIn = 0.0f;
    float delayOut = 0.0f;
    // The applied alpha is the value times the target's alpha found when created.
    bool multiplier = false;
    bool startState = true;
    // Activate the object when an in transition starts.
    bool activeWhenIn = false;
    // Deactivate the object when an out transition completes.
    bool disactiveWhenOut = false;
    // Destroy the object when an out transition completes.
    bool destroyWhenOut = false;
    // Run on unscaled time: keep going while the time scale is 0.
    bool ignoreTimeScale = true;
    // Go straight out when an in transition completes.
    bool triggerOutWhenInComplete = false;
    host::DesignerEvent onInComplete;
    host::DesignerEvent onOutComplete;
    bool state = false;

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
