#include "host/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "host/Time.h"

namespace host {

void AnimationTrack::ComputeSlopes() {
    const size_t n = times.size();
    slopes.assign(n, 0.0f);
    for (size_t i = 1; i + 1 < n; ++i) {
        const float before = values[i] - values[i - 1];
        const float after = values[i + 1] - values[i];
        if (!(before * after <= 0.0f)) slopes[i] = (values[i + 1] - values[i - 1]) / (times[i + 1] - times[i - 1]);
    }
}

float AnimationTrack::Sample(float time, size_t& key) const {
    // Written so that a time that is not a number takes the first key, never a search off the end.
    if (!(time > times.front())) return values.front();
    if (time >= times.back()) return values.back();
    // The last key not after `time`, as the search would find it.
    if (!(key < times.size() - 1 && times[key] <= time && time < times[key + 1]))
        key = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const size_t i = key;
    const size_t next = i + 1;
    const float span = times[next] - times[i];
    const float u = (time - times[i]) / span;
    const float a = values[i], b = values[next];
    if (interpolation == Interpolation::Linear) return a * (1.0f - u) + b * u;
    // Cubic Hermite.
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    return h00 * a + h10 * span * slopes[i] + h01 * b + h11 * span * slopes[next];
}

float AnimationClip::LocalTime(double t, bool looping, double& loops) const {
    if (t <= 0.0) return 0.0f;
    const double len = length;
    if (!looping) return static_cast<float>(std::min(t, len));
    // fmod's result t - n * len is exact, and so is this subtraction once n is right: n * len
    // needs at most 29 + 24 bits, and a difference that is representable comes out unrounded.
    // A wrong n gives a difference outside 0..len, which its rounding cannot bring inside.
    constexpr double kExactLoops = 0x1p29;
    auto wrapped = [&](double n) { return t - n * len; };
    double r = wrapped(loops);
    if (r >= 0.0 && r < len) return static_cast<float>(r);
    r = wrapped(loops + 1.0);
    if (r >= 0.0 && r < len) {
        loops += 1.0;
        return static_cast<float>(r);
    }
    if (!(t / len < kExactLoops)) return static_cast<float>(std::fmod(t, len));
    loops = std::floor(t / len);
    r = wrapped(loops);
    if (r < 0.0) r = wrapped(loops -= 1.0);
    else if (r >= len) r = wrapped(loops += 1.0);
    return static_cast<float>(r);
}

void AnimationClip::CollectEvents(double from, double to, bool looping, bool includeStart,
                                  std::vector<const AnimationEvent*>& out) const {
    if (events.empty()) return;
    const double len = length;
    if (!looping) {
        from = std::min(from, len);
        to = std::min(to, len);
    }
    // Sums of frame deltas fall a hair short of exact key times; an event counts as passed once
    // playback is within kTimeEpsilon of it, and never twice.
    const double lo = includeStart ? -1.0 : from + kTimeEpsilon;
    const double hi = to + kTimeEpsilon;
    if (!(lo < hi)) return;
    if (!looping) {
        for (const AnimationEvent& e : events)
            if (lo < e.time && e.time <= hi) out.push_back(&e);
        return;
    }
    const double first = std::floor(std::max(lo, 0.0) / len);
    const double last = std::min(std::floor(hi / len), first + kMaxLoopsPerStep - 1);
    for (double n = first; n <= last; n += 1.0)
        for (const AnimationEvent& e : events) {
            const double at = n * len + e.time;
            if (lo < at && at <= hi) out.push_back(&e);
        }
}

}  // namespace host
