#pragma once
// 2D vector helpers with angles. Operations that change a vector overwrite the caller's one.
// A range is a vector read as (minimum, maximum).

#include "host/MathTypes.h"

namespace host {
class Random;
}

namespace util {

struct VectorUtils {
    static constexpr float kRadToDeg = 57.29578f;
    static constexpr float kDegToRad = 0.017453292f;

    // atan2(y, x) in (-pi, pi]; the zero vector gives 0.
    static float GetRad(host::Vec2 v);
    static float GetDeg(host::Vec2 v);
    // Keeps the direction, sets the length.
    static void SetMag(host::Vec2& v, float mag);
    // Limits the length to 0..mag (a negative mag points the vector the other way).
    static void ClampMag(host::Vec2& v, float mag);
    // Keeps the length, sets the direction.
    static void SetRad(host::Vec2& v, float rad);
    static void SetDeg(host::Vec2& v, float deg);
    static void SetRadMag(host::Vec2& v, float rad, float mag);
    // Uniform float between range.x and range.y, both included.
    static float Random(host::Random& random, host::Vec2 range);
    // Where value lies in the range (not limited to 0..1); an empty range gives inf or NaN.
    static float PercentOf(host::Vec2 range, float value);
    // The value at that fraction of the range (not limited).
    static float PercentBy(host::Vec2 range, float percent);
};

}  // namespace util
