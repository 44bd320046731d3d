#pragma once
// Scales its object along the curve (a pulse, a pop).

#include "fx/FXCurve.h"
#include "host/MathTypes.h"

namespace fx {

class FXScaleCurve : public FXScaledCurve<host::Vec3> {
protected:
    void Capture() override;
    void Apply() override;
};

}  // namespace fx
