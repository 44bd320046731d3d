#include "app/FixedStep.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "host/Engine.h"

namespace app {

namespace {

// Sums of display frames fall a hair short of whole steps (144 frames of 1/144 s); the slack keeps
// such a sum from paying one step late.
constexpr double kSlack = 1e-9;
// A measured frame this close (as a share) to a whole number of steps, or to a step's half, third or
// quarter, is taken as exactly that (see SnapToSteps).
constexpr double kSnapShare = 0.03;
constexpr int kSnapRatios = 4;

// The swap of a vsync'd frame returns a fraction of a millisecond early or late, so frames measure
// 16.4 ms, 16.9 ms... at 60 Hz; counted as measured they would run now no step, now two. Counted
// as the refresh they stand for, a 60 Hz display runs exactly one step a frame (59.94 Hz too, the
// game then running 0.1 % slow), 30 Hz two and 120 Hz one every other frame.
double SnapToSteps(double seconds) {
    for (int n = 1; n <= kSnapRatios; ++n) {
        for (const double whole : {n * FixedStep::kStepSeconds, FixedStep::kStepSeconds / n})
            if (std::abs(seconds - whole) <= kSnapShare * whole) return whole;
    }
    return seconds;
}

}  // namespace

int FixedStep::Advance(double seconds) {
    owed_ += std::max(seconds, 0.0);
    const double due = std::floor((owed_ + kSlack) / kStepSeconds);
    if (maxSteps_ != kUnbounded && due > maxSteps_) {
        owed_ = 0;
        return maxSteps_;
    }
    owed_ = std::max(owed_ - due * kStepSeconds, 0.0);
    return static_cast<int>(due);
}

int WindowSteps::StepsAt(double now) {
    const double elapsed = restart_ ? FixedStep::kStepSeconds : SnapToSteps(now - last_);
    if (restart_) steps_.Restart();
    restart_ = false;
    last_ = now;
    return steps_.Advance(elapsed);
}

void PlayDisplayFrames(host::Engine& engine, int64_t frames, int fps, const std::function<bool()>& stop) {
    FixedStep steps;
    const double frame = 1.0 / fps;
    for (int64_t i = 0; i < frames; ++i) {
        for (int n = steps.Advance(frame); n > 0; --n) {
            engine.Frame(FixedStep::kEngineStep);
            if (stop()) return;
        }
    }
}

}  // namespace app
