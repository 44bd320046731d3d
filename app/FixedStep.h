#pragma once
// The game's logic runs in steps of exactly 1/60 s whatever the display's rate, so a level lasts as
// long at 30, 60, 120 or 144 frames per second: each display frame adds its time to an account and
// runs one engine frame for every whole step in it, then draws the latest step. A display frame
// shorter than a step may run none and show the last step again (every other frame at 120 Hz).

#include <cstdint>
#include <functional>

namespace host {
class Engine;
}

namespace app {

// Time owed to the logic, paid out in whole steps.
class FixedStep {
public:
    static constexpr int kStepsPerSecond = 60;
    static constexpr double kStepSeconds = 1.0 / kStepsPerSecond;
    // The engine frame's length (the engine counts time in floats).
    static constexpr float kEngineStep = 1.0f / kStepsPerSecond;
    static constexpr int kUnbounded = 0;

    // maxSteps: at most this many steps per Advance, the time beyond them dropped; kUnbounded keeps
    // every step (game time in headless runs, where none may be lost).
    explicit FixedStep(int maxSteps = kUnbounded) : maxSteps_(maxSteps) {}

    // Adds `seconds` (less than 0 counts as 0); returns how many whole steps are due now.
    int Advance(double seconds);
    // Forgets the part of a step built up so far.
    void Restart() { owed_ = 0; }

private:
    int maxSteps_;
    double owed_ = 0;
};

// The window's steps, from the moments at which its display frames begin (seconds of a monotonic
// clock, a parameter so that a fake clock can drive it).
class WindowSteps {
public:
    // A stall (a dragged window, a debugger) catches up at most this much, so objects do not jump
    // and a slow machine does not fall further behind with every frame; the rest is dropped.
    static constexpr int kMaxStepsPerFrame = 6;

    // The steps to run in the display frame that begins at `now`.
    int StepsAt(double now);
    // The next frame has no measured length (the first one, the first after the window is shown
    // again): it runs one step, and time before it is not played.
    void Restart() { restart_ = true; }

private:
    FixedStep steps_{kMaxStepsPerFrame};
    bool restart_ = true;
    double last_ = 0;
};

// Headless play: up to `frames` display frames of 1/fps s of game time each, every step they owe
// run as one engine frame. `stop` is asked after each step; true ends the play.
void PlayDisplayFrames(host::Engine& engine, int64_t frames, int fps, const std::function<bool()>& stop);

}  // namespace app
