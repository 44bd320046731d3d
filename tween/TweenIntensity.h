#pragma once
// Drives the intensity of the light on its object, looked up on use until one is found. Its start
// state always applies on the first frame.

#include "host/DesignerEvent.h"
#include "host/Easing.h"
#include "host/Refs.h"
#include "host/render/Light.h"
#include "tween/PropertyTween.h"

namespace tween {

class TweenIntensity : public PropertyTween<TweenIntensity, float> {
public:
    static constexpr TweenRules kRules{.activatesBothWays = true};

    float valueIn = 1.0f;
    float valueOut = 0.0f;
    float timeIn = 1.0f;
    float timeOut = 1.0f;
    host::Ease easeIn = host::Ease::OutCubic;
    host::Ease easeOut = host::Ease::OutCubic;
    float delayIn = 0.0f;
    float delayOut = 0.0f;
    // The written intensity is the value times OriginValue.
    bool multiplier = false;
    bool startState = true;
    // Activate the object whenever a transition starts, in or out.
    bool activeWhenIn = false;
    bool destroyWhenOut = false;
    bool disactiveWhenOut = false;
    bool ignoreTimeScale = true;
    bool triggerOutWhenInComplete = false;
    host::DesignerEvent onInComplete;
    host::DesignerEvent onOutComplete;
    bool state = false;

    // The object's light, cached once found.
    host::Light* Light();
    // The light's intensity when first read (0 for good if there is no light then).
    float OriginValue() { return origin_.Read(Light(), &host::Light::Intensity); }

private:
    using Base = PropertyTween<TweenIntensity, float>;
    friend Base;

    void Apply(float v);

    host::Ref<host::Light> light_;
    tween::OriginValue origin_;
};

}  // namespace tween
