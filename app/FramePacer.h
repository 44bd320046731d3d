#pragma once
// Paces the window's frames. Where the display honours vsync the swap itself waits and the pacer
// adds nothing; where the swap returns at once (virtual displays, vsync off) frames would run as
// fast as the GPU allows, so the pacer holds them to the display's refresh rate (60 when unknown).
// A frame-rate cap lowers the rate either way; a cap of 0 removes all pacing (for measuring).
// The clock is a parameter so the pacing can be driven by a fake one.

namespace app {

class PacerClock {
public:
    virtual ~PacerClock() = default;
    virtual double Now() = 0;                  // seconds, monotonic
    virtual void Sleep(double seconds) = 0;    // may sleep longer than asked
};

// The process's monotonic clock and the thread's sleep.
PacerClock& SystemClock();

// Waits until `clock` reads `until`: sleeps to within a short margin, then spins, so frame times
// stay even although a sleep can overshoot by about a millisecond.
void WaitUntil(PacerClock& clock, double until);

class FramePacer {
public:
    static constexpr double kDefaultRefreshHz = 60.0;
    static constexpr int kNoCap = -1;
    // refreshHz: the display's rate, 0 or less when unknown. maxFps: kNoCap, 0 (uncapped) or a cap.
    FramePacer(double refreshHz, int maxFps);

    // Called when the frame's swap has returned, at `now`; returns when the next frame should begin
    // (never earlier than `now`).
    double NextFrameAt(double now);

    // Forgets the measured frames and the beat, for a loop that has stopped drawing for a while.
    void Restart() {
        started_ = false;
        measured_ = 0;
    }

    // True while the swaps measured arrive at about the display's rate on their own.
    bool VsyncHonoured() const { return honoured_; }
    bool Uncapped() const { return maxFps_ == 0; }
    double RefreshPeriod() const { return period_; }

private:
    static constexpr int kWindow = 8;  // frames averaged to judge the swap

    double period_;
    int maxFps_;
    double capPeriod_;
    bool honoured_ = false;
    bool started_ = false;
    double frameStart_ = 0;  // when the current frame began (after the last wait)
    double intervals_[kWindow] = {};
    int measured_ = 0;
};

}  // namespace app
