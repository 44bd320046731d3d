// The window's frame pacing driven by a fake clock and a fake swap: with and without vsync, at
// known and unknown refresh rates, with and without a frame-rate cap.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/FramePacer.h"

namespace {

// Every reading moves time on a little, so a spin ends; sleeps can overshoot by a set amount.
class FakeClock final : public app::PacerClock {
public:
    double Now() override { return t += kTick; }
    void Sleep(double seconds) override {
        slept += seconds;
        t += seconds + oversleep;
    }
    static constexpr double kTick = 1e-6;
    double t = 100.0;
    double oversleep = 0;
    double slept = 0;
};

struct PacedRun {
    std::vector<double> starts;  // when each frame began
    double sleptPerFrame = 0;    // in the steady part
    bool honoured = false;
};

// Plays frames: each renders for `render` seconds, then swaps; a display that honours vsync
// returns from the swap at its next refresh, one that does not returns at once.
PacedRun Play(double displayHz, bool vsync, double reportedHz, int maxFps, double render) {
    FakeClock clock;
    clock.oversleep = 0.0003;
    app::FramePacer pacer(reportedHz, maxFps);
    PacedRun run;
    const int frames = 240, steadyFrom = 60;
    double sleptAtSteady = 0;
    for (int i = 0; i < frames; ++i) {
        if (i == steadyFrom) sleptAtSteady = clock.slept;
        run.starts.push_back(clock.Now());
        clock.t += render;
        if (vsync) clock.t = (std::floor(clock.t * displayHz) + 1) / displayHz;
        app::WaitUntil(clock, pacer.NextFrameAt(clock.Now()));
    }
    run.sleptPerFrame = (clock.slept - sleptAtSteady) / (frames - steadyFrom);
    run.honoured = pacer.VsyncHonoured();
    run.starts.erase(run.starts.begin(), run.starts.begin() + steadyFrom);
    return run;
}

TEST(FramePacer, HoldsFramesToTheDisplayRateOrTheCapWithEvenTimes) {
    // Sleeps stop a millisecond short of the target (the rest is spun).
    constexpr double kMargin = 0.001;
    constexpr int kNoCap = app::FramePacer::kNoCap;
    struct Case {
        const char* name;
        double displayHz;
        bool vsync;
        double reportedHz;
        int maxFps;
        double render;
        double interval;  // expected time between frame starts
        double slept;     // expected sleep per frame
    };
    const Case cases[] = {
        {"vsync at 60 waits on the swap alone", 60, true, 60, kNoCap, 0.002, 1 / 60.0, 0},
        {"vsync at 120 waits on the swap alone", 120, true, 120, kNoCap, 0.002, 1 / 120.0, 0},
        {"vsync at 60 reported as unknown", 60, true, 0, kNoCap, 0.002, 1 / 60.0, 0},
        {"no vsync at 60 sleeps to 60", 60, false, 60, kNoCap, 0.002, 1 / 60.0, 1 / 60.0 - 0.002 - kMargin},
        {"no vsync at 120 sleeps to 120", 120, false, 120, kNoCap, 0.002, 1 / 120.0, 1 / 120.0 - 0.002 - kMargin},
        {"no vsync, rate unknown: 60", 75, false, 0, kNoCap, 0.002, 1 / 60.0, 1 / 60.0 - 0.002 - kMargin},
        {"no vsync, capped at 30", 60, false, 60, 30, 0.002, 1 / 30.0, 1 / 30.0 - 0.002 - kMargin},
        {"vsync at 60, capped at 30: sleeps the refresh the swap does not", 60, true, 60, 30, 0.002, 1 / 30.0,
         1 / 60.0 - kMargin},
        {"a cap above the display's rate does not raise it", 60, false, 60, 200, 0.002, 1 / 60.0,
         1 / 60.0 - 0.002 - kMargin},
        {"uncapped runs at the renderer's speed", 60, false, 60, 0, 0.004, 0.004, 0},
        {"a slow renderer is not waited on", 60, false, 60, kNoCap, 0.025, 0.025, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PacedRun run = Play(c.displayHz, c.vsync, c.reportedHz, c.maxFps, c.render);
        for (size_t i = 1; i < run.starts.size(); ++i) {
            const double interval = run.starts[i] - run.starts[i - 1];
            ASSERT_NEAR(interval, c.interval, 0.0002) << "frame " << i;
        }
        EXPECT_NEAR(run.sleptPerFrame, c.slept, 0.0002);
    }
}

TEST(FramePacer, JudgesVsyncByHowFastTheSwapsArrive) {
    EXPECT_TRUE(Play(60, true, 60, app::FramePacer::kNoCap, 0.002).honoured);
    EXPECT_TRUE(Play(120, true, 120, app::FramePacer::kNoCap, 0.002).honoured);
    EXPECT_FALSE(Play(60, false, 60, app::FramePacer::kNoCap, 0.002).honoured);
    EXPECT_FALSE(Play(60, false, 0, app::FramePacer::kNoCap, 0.002).honoured);
}

TEST(FramePacer, ALateFrameStartsANewBeatInsteadOfRushingTheNext) {
    FakeClock clock;
    app::FramePacer pacer(60, app::FramePacer::kNoCap);
    std::vector<double> starts;
    for (int i = 0; i < 40; ++i) {
        starts.push_back(clock.Now());
        clock.t += i == 20 ? 0.1 : 0.002;  // one frame stalls
        app::WaitUntil(clock, pacer.NextFrameAt(clock.Now()));
    }
    for (int i = 22; i < 40; ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 1 / 60.0, 0.0002) << "frame " << i;
}

TEST(FramePacer, RestartAfterAPauseDoesNotCountThePauseAsAFrame) {
    FakeClock clock;
    app::FramePacer pacer(60, app::FramePacer::kNoCap);
    auto frame = [&] {
        clock.t += 0.002;
        app::WaitUntil(clock, pacer.NextFrameAt(clock.Now()));
    };
    for (int i = 0; i < 20; ++i) frame();
    ASSERT_FALSE(pacer.VsyncHonoured());
    clock.t += 10.0;  // hidden, no frames
    pacer.Restart();
    const double before = clock.slept;
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FALSE(pacer.VsyncHonoured());
    EXPECT_GT(clock.slept - before, 19 * 0.012);
}

TEST(WaitUntil, SleepsShortOfTheTargetThenSpinsToIt) {
    struct Case {
        double ahead;
        double oversleep;
        bool sleeps;
    };
    for (const Case c : {Case{0.010, 0.0, true}, Case{0.010, 0.0009, true}, Case{0.0005, 0.0, false},
                         Case{-0.003, 0.0, false}}) {
        SCOPED_TRACE(c.ahead);
        FakeClock clock;
        clock.oversleep = c.oversleep;
        const double until = clock.t + c.ahead;
        app::WaitUntil(clock, until);
        EXPECT_EQ(clock.slept > 0, c.sleeps);
        if (c.ahead > 0) {
            EXPECT_GE(clock.t, until);
            EXPECT_LT(clock.t, until + 10 * FakeClock::kTick);
        } else {
            EXPECT_LT(clock.t, until - c.ahead + 10 * FakeClock::kTick);
        }
    }
}

}  // namespace
