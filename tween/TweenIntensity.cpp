/*
 * Finds the light on demand and writes each tween value to it, doing nothing while there is none.
 */
#include "tween/TweenIntensity.h"

namespace tween {

host::Light* TweenIntensity::Light() {
    if (!light_) light_ = GetComponent<host::Light>();
    return light_.Get();
}

void TweenIntensity::Apply(float v) {
    if (host::Light* light = Light()) light->SetIntensity(multiplier ? v * OriginValue() : v);
}

}  // namespace tween
