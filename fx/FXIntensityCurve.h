#pragma once
// Drives the intensity of the light on its object along the curve (a flicker, a slow glow).

#include "fx/FXCurve.h"
#include "host/Refs.h"
#include "host/render/Light.h"

namespace fx {

class FXIntensityCurve : public FXScaledCurve<float> {
protected:
    void Capture() override;
    void Apply() override;

private:
    host::Ref<host::Light> light_;
};

}  // namespace fx
