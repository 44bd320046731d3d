/*
 * Puts the curve's value on the chosen Euler axes and rewrites the others from the captured
 * angles.
 */
#include "fx/FXRotationCurve.h"

namespace fx {

void FXRotationCurve::Capture() { originValue_ = Object().LocalEulerAngles(); }

void FXRotationCurve::Apply() {
    Object().SetLocalEulerAngles({x ? curValue_ : originValue_.x, y ? curValue_ : originValue_.y,
                                  z ? curValue_ : originValue_.z});
}

}  // namespace fx
