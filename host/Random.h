#pragma once
// Deterministic random numbers: PCG32 (XSH RR, 64-bit state) with its own float and range
// mapping, so a seed gives the same numbers on every platform, compiler and standard library.
// No std distributions are involved anywhere.

#include <cstdint>

#include "host/MathTypes.h"

namespace host {

class Random {
public:
    // Stream used by the one-argument constructor and Seed (PCG's default increment).
    static constexpr uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

    explicit Random(uint64_t seed = 0) { Seed(seed); }
    // Independent sequences for the same seed: same as PCG's pcg32_srandom_r(seed, stream).
    Random(uint64_t seed, uint64_t stream) { Seed(seed, stream); }

    void Seed(uint64_t seed) { Seed(seed, kDefaultStream); }
    void Seed(uint64_t seed, uint64_t stream);

    // Next raw 32-bit output.
    uint32_t NextU32();
    // Uniform in the closed range [0, 1] (24-bit resolution; both ends can occur).
    float Value();
    // Uniform in the closed range between min and max (either order); min when they are equal.
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive), unbiased; min when maxExclusive <= min.
    int Range(int min, int maxExclusive);
    // Uniform point in the closed unit ball (rejection sampling).
    Vec3 InsideUnitSphere();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

}  // namespace host
