/*
 * Fades one target by tweening curValue_ and passing each step through SetValue. SetState flips
 * state before it launches the tween, so state tells where the fade is heading, not whether it has
 * arrived. The completion handlers fire the events and carry out the optional follow-ups.
 */
#include "tween/TweenAlpha.h"

#include "host/Engine.h"

namespace tween {

void TweenAlpha::OnCreate() {
    canvasGroup_ = GetComponent<host::CanvasGroup>();
    image_ = GetComponent<host::Image>();
    spriteRenderer_ = GetComponent<host::SpriteRenderer>();
    text_ = GetComponent<host::Text>();
    // Each present target overwrites the origin, so the last one gives it while SetValue drives
    // the first: faded layers keep the designer's order of precedence.
    if (auto* g = canvasGroup_.Get()) originValue_ = g->alpha;
    if (auto* i = image_.Get()) originValue_ = i->color.a;
    if (auto* s = spriteRenderer_.Get()) originValue_ = s->color.a;
    if (auto* t = text_.Get()) originValue_ = t->color.a;
}

// Writes the start value directly, with no tween and no event, and replaces a state set earlier.
void TweenAlpha::OnFirstFrame() {
    state = startState;
    SetValue(startState ? valueIn : valueOut);
}

void TweenAlpha::SetState(bool value) {
    if (value == state) return;
    state = value;
    // The next fade takes its start from curValue_, so one reversed at 0.3 goes on from 0.3
    // instead of jumping.
    tween_.Kill();
    host::Tweener& tweens = GetEngine().Tweens();
    auto get = [this] { return curValue_; };
    auto set = [this](float v) { SetValue(v); };
    if (value) {
        if (activeWhenIn) Object().SetActive(true);
        tween_ = Launch(this, tweens.To(get, set, valueIn, timeIn), true, easeIn, delayIn, ignoreTimeScale);
    } else {
        tween_ = Launch(this, tweens.To(get, set, valueOut, timeOut), false, easeOut, delayOut, ignoreTimeScale);
    }
}

void TweenAlpha::Switch() {
    if (state) Out();
    else In();
}

void TweenAlpha::SetValue(float value) {
    curValue_ = value;
    // curValue_ keeps the unmultiplied value because the tween reads it back; with an origin of
    // 0.5, a value of 0.8 is applied as 0.4.
    const float alpha = multiplier ? value * originValue_ : value;
    if (auto* g = canvasGroup_.Get()) g->alpha = alpha;
    else if (auto* i = image_.Get()) i->color.a = alpha;
    else if (auto* s = spriteRenderer_.Get()) s->color.a = alpha;
    else if (auto* t = text_.Get()) t->color.a = alpha;
}

void TweenAlpha::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

void TweenAlpha::OnOutComplete() {
    state = false;
    if (destroyWhenOut) GetEngine().Destroy(&Object());
    if (disactiveWhenOut) Object().SetActive(false);
    onOutComplete.Invoke();
}

}  // namespace tween
