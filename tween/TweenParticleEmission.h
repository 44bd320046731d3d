#pragma once
// Drives the rate-over-time multiplier of the particle emitter on its object (found when created).
// At 0 the emitter keeps running but emits nothing over time. Its start state always applies on
// the first frame.

#include "host/Refs.h"
#include "host/particles/ParticleSystem.h"
#include "tween/PropertyTween.h"
#include "tween/TweenFields.h"

namespace tween {

class TweenParticleEmission : public PropertyTween<TweenParticleEmission, float>,
                              public TweenFields<float>,
                              public ObjectActions,
                              public UnscaledTime,
                              public ChainedOut {
public:
    static constexpr TweenRules kRules{};

    TweenParticleEmission() {
        valueIn = 1.0f;
        startState = true;
    }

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
