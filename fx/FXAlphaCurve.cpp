#include "fx/FXAlphaCurve.h"

#include "host/Engine.h"

namespace fx {

void FXAlphaCurve::Capture() {
    canvasGroup_ = GetComponent<host::CanvasGroup>();
    image_ = GetComponent<host::Image>();
    // With both, the image's alpha is the origin: it is the one seen drawn.
    if (auto* group = canvasGroup_.Get()) originValue_ = group->alpha;
    if (auto* image = image_.Get()) originValue_ = image->color.a;
}

void FXAlphaCurve::Apply() {
    const float alpha = Scaled();
    if (auto* group = canvasGroup_.Get()) group->alpha = alpha;
    if (auto* image = image_.Get()) image->color.a = alpha;
}

void FXAlphaCurve::OnComplete() {
    if (destroyWhenComplete) GetEngine().Destroy(&Object());
}

}  // namespace fx
