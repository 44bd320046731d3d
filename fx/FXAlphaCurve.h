#pragma once
// Fades its object along the curve: drives the canvas group's alpha and the image colour's alpha,
// whichever of the two the object has.

#include "fx/FXCurve.h"
#include "host/Refs.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/Image.h"

namespace fx {

class FXAlphaCurve : public FXScaledCurve<float> {
public:
    // Destroy the object once a curve that does not loop has run its course.
    bool destroyWhenComplete = false;

protected:
    void Capture() override;
    void Apply() override;
    void OnComplete() override;

private:
    host::Ref<host::CanvasGroup> canvasGroup_;
    host::Ref<host::Image> image_;
};

}  // namespace fx
