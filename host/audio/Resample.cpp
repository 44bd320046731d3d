/*
 * Changes the rate of a whole interleaved buffer in one call, drawing a cubic curve through the
 * input and reading it at evenly spaced output positions. Resample takes its output length from
 * ResampledFrames, so both agree on how many frames a sound becomes.
 */
#include "host/audio/Resample.h"

#include <cmath>

namespace host {

int64_t ResampledFrames(int64_t frames, int fromRate, int toRate) {
    if (fromRate <= 0 || toRate <= 0) return 0;
    return static_cast<int64_t>(std::llround(static_cast<double>(frames) * toRate / fromRate));
}

std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate, int toRate) {
    if (channels <= 0 || fromRate == toRate) return samples;
    const int64_t inFrames = static_cast<int64_t>(samples.size()) / channels;
    const int64_t outFrames = ResampledFrames(inFrames, fromRate, toRate);
    std::vector<float> out(static_cast<size_t>(outFrames * channels));
    if (inFrames == 0) return out;
    const double step = static_cast<double>(fromRate) / toRate;
    auto at = [&](int64_t frame, int channel) {
        // Positions past either end repeat the edge frame, so the first and last output frames
        // still get four points.
        if (frame < 0) frame = 0;
        if (frame >= inFrames) frame = inFrames - 1;
        return samples[static_cast<size_t>(frame * channels + channel)];
    };
    for (int64_t i = 0; i < outFrames; ++i) {
        const double pos = static_cast<double>(i) * step;
        const int64_t k = static_cast<int64_t>(pos);
        const float t = static_cast<float>(pos - static_cast<double>(k));
        for (int c = 0; c < channels; ++c) {
            // Catmull-Rom through the four nearest input samples.
            const float p0 = at(k - 1, c), p1 = at(k, c), p2 = at(k + 1, c), p3 = at(k + 2, c);
            const float a = -0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3;
            const float b = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
            const float d = -0.5f * p0 + 0.5f * p2;
            // At t = 0 this is exactly p1; going from 44100 to 22050 gives step 2, so every output
            // frame is then an unchanged input frame.
            out[static_cast<size_t>(i * channels + c)] = ((a * t + b) * t + d) * t + p1;
        }
    }
    return out;
}

}  // namespace host
