#pragma once
// Turns its object along the curve: the curve gives the Euler angle in degrees of each chosen axis
// of the local rotation; the other axes keep the angles the object had when created.

#include "fx/FXCurve.h"
#include "host/MathTypes.h"

namespace fx {

class FXRotationCurve : public FXCurveValue<host::Vec3> {
public:
    bool x = false;
    bool y = false;
    bool z = false;

protected:
    void Capture() override;
    void Apply() override;
};

}  // namespace fx
