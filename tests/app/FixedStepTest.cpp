// The logic's fixed 1/60 s steps: the window's account driven by a fake clock at common display
// rates with a swap that returns a little early or late, stalls and restarts; and headless display
// frames of any rate, which must pay out every step exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/FixedStep.h"

namespace {

// Steps of each display frame of `seconds` at `hz`, the frames beginning up to `jitter` seconds
// off their beat (so one measures up to twice that long or short).
std::vector<int> WindowFrames(double hz, double jitter, double seconds) {
    app::WindowSteps window;
    std::vector<int> steps;
    const int frames = static_cast<int>(std::lround(seconds * hz));
    for (int k = 0; k < frames; ++k) steps.push_back(window.StepsAt(50.0 + k / hz + jitter * std::sin(k * 2.3)));
    return steps;
}

TEST(FixedStep, TheWindowRunsSixtyStepsASecondEvenlyAtAnyDisplayRate) {
    struct Case {
        double hz;
        double jitter;
        double stepsPerSecond;  // 59.94 Hz counts as 60: one step a frame, the game 0.1 % slow
    };
    const Case cases[] = {
        {60, 0.0002, 60}, {59.94, 0.0002, 59.94}, {30, 0.0004, 60},  {50, 0.0002, 60},
        {75, 0.0002, 60}, {120, 0.0001, 60},      {144, 0.0002, 60}, {240, 0.00005, 60},
    };
    constexpr double kSeconds = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        const std::vector<int> steps = WindowFrames(c.hz, c.jitter, kSeconds);
        long total = 0;
        for (const int n : steps) total += n;
        EXPECT_NEAR(total, c.stepsPerSecond * kSeconds, 1.0);
        // Even pacing: a display at up to 60 Hz runs the same steps every frame (give or take one
        // where the rate is not a whole divisor); a faster one runs one step every few frames, the
        // gaps as even as the ratio allows.
        const double framesPerStep = c.hz / c.stepsPerSecond;
        if (framesPerStep <= 1.0) {
            const double perFrame = 1.0 / framesPerStep;
            for (size_t k = 1; k < steps.size(); ++k) {  // the first frame runs one step
                ASSERT_GE(steps[k], std::floor(perFrame + 1e-9)) << "frame " << k;
                ASSERT_LE(steps[k], std::ceil(perFrame - 1e-9)) << "frame " << k;
            }
        } else {
            int last = -1;
            for (int k = 0; k < static_cast<int>(steps.size()); ++k) {
                ASSERT_LE(steps[k], 1) << "frame " << k;
                if (steps[k] == 0) continue;
                if (last >= 0) {
                    ASSERT_GE(k - last, std::floor(framesPerStep + 1e-9)) << "frame " << k;
                    ASSERT_LE(k - last, std::ceil(framesPerStep - 1e-9)) << "frame " << k;
                }
                last = k;
            }
        }
    }
}

TEST(FixedStep, TheWindowCatchesUpShortHitchesDropsStallsAndPlaysNoTimeBeforeARestart) {
    app::WindowSteps window;
    double t = 10.0;
    auto frame = [&](double seconds) {
        t += seconds;
        return window.StepsAt(t);
    };
    const double step = app::FixedStep::kStepSeconds;
    EXPECT_EQ(window.StepsAt(t), 1) << "the first frame has no measured length";
    EXPECT_EQ(frame(step), 1);
    EXPECT_EQ(frame(3 * step), 3) << "a hitch of three frames is caught up";
    EXPECT_EQ(frame(step), 1);
    EXPECT_EQ(frame(1.0), app::WindowSteps::kMaxStepsPerFrame) << "a stall plays a few steps";
    EXPECT_EQ(frame(step), 1) << "and drops the rest";
    EXPECT_EQ(frame(0.5 * step), 0);
    window.Restart();
    EXPECT_EQ(frame(30.0), 1) << "time before a restart is not played";
    EXPECT_EQ(frame(0.5 * step), 0) << "nor is the half step built up before it";
    EXPECT_EQ(frame(0.5 * step), 1);
    EXPECT_EQ(frame(-1.0), 0) << "a clock that steps back plays nothing";
    EXPECT_EQ(frame(step), 1);
}

TEST(FixedStep, HeadlessFramesOfAnyRatePayOutEveryStep) {
    for (const int fps : {1, 7, 30, 60, 61, 144, 1000}) {
        SCOPED_TRACE(fps);
        app::FixedStep account;
        constexpr int kSeconds = 100;
        const double perFrame = 60.0 / fps;
        long total = 0;
        for (int k = 0; k < kSeconds * fps; ++k) {
            const int n = account.Advance(1.0 / fps);
            ASSERT_GE(n, std::floor(perFrame + 1e-9)) << "frame " << k;
            ASSERT_LE(n, std::ceil(perFrame - 1e-9)) << "frame " << k;
            total += n;
            // Step s is due in the first frame at or after s/60 s.
            ASSERT_EQ(total, static_cast<long>(std::floor((k + 1) * 60.0 / fps + 1e-9))) << "frame " << k;
        }
        EXPECT_EQ(total, 60 * kSeconds);
    }
}

}  // namespace
