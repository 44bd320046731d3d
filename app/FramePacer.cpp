#include "app/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace app {

namespace {

// Sleeps stop this far short of the target; the rest is spun.
constexpr double kSpinMargin = 0.001;
// Swaps arriving at no less than this share of the refresh period are taken as vsync doing the
// waiting (a little under 1 for the jitter of the swap's return).
constexpr double kHonouredShare = 0.9;

class Monotonic final : public PacerClock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void Sleep(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
};

}  // namespace

PacerClock& SystemClock() {
    static Monotonic clock;
    return clock;
}

void WaitUntil(PacerClock& clock, double until) {
    const double ahead = until - clock.Now();
    if (ahead > kSpinMargin) clock.Sleep(ahead - kSpinMargin);
    while (clock.Now() < until) {
    }
}

FramePacer::FramePacer(double refreshHz, int maxFps)
    : period_(1.0 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz)),
      maxFps_(maxFps),
      capPeriod_(maxFps > 0 ? 1.0 / maxFps : 0.0) {}

double FramePacer::NextFrameAt(double now) {
    if (!started_) {
        started_ = true;
        frameStart_ = now;
        return now;
    }
    // How long the frame took by itself, the swap included and the pacer's own wait left out.
    intervals_[measured_ % kWindow] = now - frameStart_;
    ++measured_;
    if (measured_ >= kWindow) {
        double sum = 0;
        for (const double interval : intervals_) sum += interval;
        honoured_ = sum / kWindow >= kHonouredShare * period_;
    }
    double interval = 0;
    if (maxFps_ != 0) interval = honoured_ ? (capPeriod_ > period_ ? capPeriod_ : 0.0) : std::max(period_, capPeriod_);
    // Frames are due on a steady beat from the last start; one that ran late starts at once and
    // sets a new beat instead of rushing the next ones to catch up.
    const double due = frameStart_ + interval;
    frameStart_ = std::max(due, now);
    return frameStart_;
}

}  // namespace app
