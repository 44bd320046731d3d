#pragma once
// Sample-rate conversion of interleaved float frames (cubic interpolation).

#include <cstdint>
#include <vector>

namespace host {

// Number of frames `frames` at `fromRate` become at `toRate` (the same duration, rounded).
int64_t ResampledFrames(int64_t frames, int fromRate, int toRate);
// Converts `samples` (interleaved, `channels` per frame) from `fromRate` to `toRate`.
std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate, int toRate);

}  // namespace host
