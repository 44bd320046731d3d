#pragma once
// Frame clock. The engine fills it at the start of every frame; everything reads it.

#include <cstdint>

namespace host {

struct Time {
    float deltaTime = 0.0f;          // scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    float timeScale = 1.0f;          // multiplier from real to scaled time; 0 stops scaled time
    double time = 0.0;               // scaled seconds since start
    double unscaledTime = 0.0;       // real seconds since start
    int64_t frameCount = 0;          // frames begun since start; the first frame is 1
};

// Tolerance for "has this much time passed": sums of 1/60 s drift below exact multiples.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace host
