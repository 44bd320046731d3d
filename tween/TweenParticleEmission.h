#pragma once
// Drives the rate-over-time multiplier of the particle emitter on its object (found when created).
// At 0 the emitter keeps running but emits nothing over time. Its start state always applies on
// the first frame.

#include "host/DesignerEvent.h"
#include "host/Easing.h"
#include "host/Refs.h"
#include "host/particles/ParticleSystem.h"
#include "tween/PropertyTween.h"

namespace tween {

class TweenParticleEmission : public PropertyTween<TweenParticleEmission, float> {
public:
    static constexpr TweenRules kRules{};

    float valueIn = 1.0f;
    float valueOut = 0.0f;
    float timeIn = 1.0f;
    float timeOut = 1.0f;
    host::Ease easeIn = host::Ease::OutCubic;
    host::Ease easeOut = host::Ease::OutCubic;
    float delayIn = 0.0f;
    float delayOut = 0.0f;
    bool startState = true;
    // Activate the object when an in transition starts.
    bool activeWhenIn = false;
    bool disactiveWhenOut = false;
    bool destroyWhenOut = false;
    bool ignoreTimeScale = true;
    bool triggerOutWhenInComplete = false;
    host::DesignerEvent onInComplete;
    host::DesignerEvent onOutComplete;
    bool state = false;

protected:
    void OnCreate() override { ps_ = GetComponent<host::ParticleSystem>(); }

private:
    using Base = PropertyTween<TweenParticleEmission, float>;
    friend Base;

    void Apply(float v) {
        if (host::ParticleSystem* ps = ps_.Get()) ps->SetRateOverTimeMultiplier(v);
    }

    host::Ref<host::ParticleSystem> ps_;
};

}  // namespace tween
