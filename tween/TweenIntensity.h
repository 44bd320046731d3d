#pragma once
// Drives the intensity of the light on its object, looked up on use until one is found. Its start
// state always applies on the first frame.

#include "host/Refs.h"
#include "host/render/Light.h"
#include "tween/PropertyTween.h"
#include "tween/TweenFields.h"

namespace tween {

class TweenIntensity : public PropertyTween<TweenIntensity, float>,
                       public TweenFields<float>,
                       public ObjectActions,
                       public UnscaledTime,
                       public ChainedOut {
public:
    static constexpr TweenRules kRules{.activatesBothWays = true};

    TweenIntensity() {
        valueIn = 1.0f;
        startState = true;
    }

    // The written intensity is the value times OriginValue.
    bool multiplier = false;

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
