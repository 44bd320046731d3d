#include "host/Random.h"

// Same results everywhere: forbid fusing a*b+c into one FMA instruction (which GCC does by
// default on targets that have FMA, e.g. arm64), since that rounds differently.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace host {

void Random::Seed(uint64_t seed, uint64_t stream) {
    state_ = 0;
    inc_ = (stream << 1) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

uint32_t Random::NextU32() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Value() {
    // 24 random bits, exact in a float; the division is correctly rounded and 2^24-1 maps to 1.
    constexpr float kMax = 16777215.0f;  // 2^24 - 1
    return static_cast<float>(NextU32() >> 8) / kMax;
}

float Random::Range(float min, float max) {
    const float v = Value();
    if (min == max) return min;
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    float r;
    const float span = max - min;
    if (span - span == 0.0f) {  // finite span
        r = min + span * v;
    } else {  // the span overflows (bounds near the float limits)
        r = min * (1.0f - v) + max * v;
    }
    // Rounding can step just outside the bounds; NaN bounds give NaN.
    if (r < lo) r = lo;
    if (r > hi) r = hi;
    return r;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    // Lemire's multiply-shift with rejection of the biased low part.
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    auto low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const float x = Value() * 2.0f - 1.0f;
        const float y = Value() * 2.0f - 1.0f;
        const float z = Value() * 2.0f - 1.0f;
        const float d = x * x + y * y + z * z;
        if (d <= 1.0f) return Vec3(x, y, z);
    }
}

}  // namespace host
