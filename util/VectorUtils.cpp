/*
 * Works on 2D vectors in polar form: setters that keep an angle or length read it first, then
 * rebuild both components from cosine and sine.
 */
#include "util/VectorUtils.h"

#include <cmath>

#include "host/Random.h"

namespace util {

float VectorUtils::GetRad(host::Vec2 v) { return std::atan2(v.y, v.x); }

float VectorUtils::GetDeg(host::Vec2 v) { return GetRad(v) * kRadToDeg; }

void VectorUtils::SetMag(host::Vec2& v, float mag) {
    // The vector (0, 0) has angle 0, so it becomes (mag, 0).
    const float a = GetRad(v);
    v = {std::cos(a) * mag, std::sin(a) * mag};
}

void VectorUtils::ClampMag(host::Vec2& v, float mag) {
    float m = glm::length(v);
    if (m > mag) m = mag;
    // Runs even within the limit, so rounding can slightly change a short vector.
    SetMag(v, m);
}

void VectorUtils::SetRad(host::Vec2& v, float rad) {
    const float m = glm::length(v);
    v = {m * std::cos(rad), m * std::sin(rad)};
}

void VectorUtils::SetDeg(host::Vec2& v, float deg) { SetRad(v, deg * kDegToRad); }

void VectorUtils::SetRadMag(host::Vec2& v, float rad, float mag) { v = {std::cos(rad) * mag, std::sin(rad) * mag}; }

float VectorUtils::Random(host::Random& random, host::Vec2 range) { return random.Range(range.x, range.y); }

// For range (10, 20), value 25 gives 15 / 10 = 1.5; PercentBy maps 1.5 back to 25.
float VectorUtils::PercentOf(host::Vec2 range, float value) { return (value - range.x) / (range.y - range.x); }

float VectorUtils::PercentBy(host::Vec2 range, float percent) { return range.x + (range.y - range.x) * percent; }

}  // namespace util
