/*
 * Sets the local scale from the curve, uniformly or times the captured scale.
 */
#include "fx/FXScaleCurve.h"

namespace fx {

void FXScaleCurve::Capture() { originValue_ = Object().LocalScale(); }

void FXScaleCurve::Apply() { Object().SetLocalScale(Scaled()); }

}  // namespace fx
