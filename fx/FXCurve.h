#pragma once
// The curve effects: over `duration` seconds an authored curve, read at the fraction of the
// duration that has passed, drives one property of the effect's own object (alpha, light
// intensity, rotation, scale). FXCurve keeps the timing all of them share; FXCurveValue adds the
// target's value remembered when created, FXScaledCurve the choice of scaling it or replacing it.
// Each member only finds its target and writes the value.
//
// Timing: the first frame shows the curve's start; every later frame first moves the timer (on
// by the scaled frame time while below the duration; else back to 0 when looping, else it stays
// at the duration), then shows the curve at timer / duration. Disabling pauses the timer.

#include <cstdint>

#include "host/Component.h"
#include "host/Curve.h"

namespace fx {

class FXCurve : public host::Component {
public:
    host::Curve curve;
    float duration = 1.0f;
    bool loop = false;

protected:
    void OnCreate() override { Capture(); }
    void OnFirstFrame() override;
    void OnTick() override;

    // Finds the target and remembers its current value as the origin.
    virtual void Capture() = 0;
    // Writes curValue_ to the target; a missing target is skipped.
    virtual void Apply() = 0;
    // Every frame the timer rests at the end of a curve that does not loop.
    virtual void OnComplete() {}

    float curValue_ = 0.0f;

private:
    void Show(float progress);

    float timer_ = 0.0f;
    int64_t firstFrame_ = -1;  // the frame OnFirstFrame ran, whose tick must not move the timer
};

template <typename V>
class FXCurveValue : public FXCurve {
protected:
    V originValue_{};
};

// The value applied is the curve's times the origin, or the curve's alone without the multiplier.
template <typename V>
class FXScaledCurve : public FXCurveValue<V> {
public:
    bool multiplier = true;

protected:
    V Scaled() const { return this->curValue_ * (multiplier ? this->originValue_ : V(1.0f)); }
};

}  // namespace fx
