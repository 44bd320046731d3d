/*
 * Remembers the light's intensity at creation and rewrites it from the curve; without a light
 * nothing happens.
 */
#include "fx/FXIntensityCurve.h"

namespace fx {

void FXIntensityCurve::Capture() {
    light_ = GetComponent<host::Light>();
    if (auto* light = light_.Get()) originValue_ = light->intensity;
}

void FXIntensityCurve::Apply() {
    if (auto* light = light_.Get()) light->intensity = Scaled();
}

}  // namespace fx
