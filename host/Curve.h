#pragma once
// An authored curve: keys of time, value and the slopes either side of each key, joined by cubic
// Hermite segments. Before the first key and after the last the curve holds the end key's value,
// unless its wrap mode repeats the keyed span (Loop) or plays it back and forth (PingPong).

#include <cstddef>
#include <vector>

namespace host {

enum class CurveWrap { Clamp, Loop, PingPong };

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes in value per unit of time, arriving at and leaving the key.
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

class Curve {
public:
    // In increasing time order.
    std::vector<CurveKey> keys;
    CurveWrap preWrap = CurveWrap::Clamp;
    CurveWrap postWrap = CurveWrap::Clamp;

    // 0 without keys; the key's value everywhere with one.
    float Evaluate(float time) const;

    // Gives key `index` (in and out) the slope of the line through its neighbours, or towards its
    // only neighbour at either end: two keys make a straight line, and keys on a line stay on it.
    void SmoothTangents(size_t index);
};

}  // namespace host
