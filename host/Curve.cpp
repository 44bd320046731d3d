#include "host/Curve.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// `time` moved into [start, start + span] as the wrap mode repeats the span.
float Wrap(float time, float start, float span, CurveWrap wrap) {
    if (wrap == CurveWrap::Clamp) return std::clamp(time, start, start + span);
    const float period = wrap == CurveWrap::Loop ? span : 2.0f * span;
    float offset = std::fmod(time - start, period);
    if (offset < 0.0f) offset += period;
    if (offset > span) offset = period - offset;  // the way back of a ping-pong
    return start + offset;
}

float Slope(const CurveKey& from, const CurveKey& to) { return (to.value - from.value) / (to.time - from.time); }

}  // namespace

float Curve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    const CurveKey& first = keys.front();
    const CurveKey& last = keys.back();
    const float span = last.time - first.time;
    if (!(span > 0.0f)) return first.value;
    if (time < first.time) time = Wrap(time, first.time, span, preWrap);
    else if (time > last.time) time = Wrap(time, first.time, span, postWrap);

    // The segment [a, b] holding `time`; searching only the inner keys keeps it in range for any input.
    const auto upper = std::upper_bound(keys.begin() + 1, keys.end() - 1, time,
                                        [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& a = *(upper - 1);
    const CurveKey& b = *upper;
    const float dt = b.time - a.time;
    if (!(dt > 0.0f)) return b.value;  // keys out of order in code-made curves
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void Curve::SmoothTangents(size_t index) {
    if (index >= keys.size()) return;
    float slope = 0.0f;
    if (keys.size() >= 2) {
        const size_t before = index == 0 ? 0 : index - 1;
        const size_t after = index + 1 == keys.size() ? index : index + 1;
        slope = Slope(keys[before], keys[after]);
    }
    keys[index].inTangent = slope;
    keys[index].outTangent = slope;
}

}  // namespace host
