#pragma once
// The shape that TweenAudioPitch, TweenAudioVolume and TweenPPVWeight share: one float of a
// component found on the object when created, written as OriginValue + value when `relative`,
// else OriginValue x value when `multiplier`, else the value itself. A state set before the first
// frame survives it, activation acts both ways, and onOutComplete fires before the removal steps.

#include "host/Refs.h"
#include "tween/PropertyTween.h"
#include "tween/TweenFields.h"

namespace tween {

template <typename Self, typename C, float (C::*Get)() const, void (C::*Set)(float)>
class SourceScalarTween : public PropertyTween<Self, float>,
                          public TweenFields<float>,
                          public ObjectActions,
                          public UnscaledTime,
                          public ExternalTimes {
public:
    SourceScalarTween() {
        valueIn = 1.0f;
    }

    // The written value is OriginValue + value; wins over multiplier.
    bool relative = false;
    // The written value is OriginValue x value.
    bool multiplier = false;

    // The driven value when first read (0 for good if the component is missing then).
    float OriginValue() { return origin_.Read(driven_.Get(), Get); }

protected:
    void OnCreate() override { driven_ = this->template GetComponent<C>(); }

    void Apply(float v) {
        C* c = driven_.Get();
        if (!c) return;
        (c->*Set)(relative ? OriginValue() + v : (multiplier ? OriginValue() * v : v));
    }

private:
    friend PropertyTween<Self, float>;

    host::Ref<C> driven_;
    tween::OriginValue origin_;
};

}  // namespace tween
