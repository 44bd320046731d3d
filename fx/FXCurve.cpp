#include "fx/FXCurve.h"

#include "host/Time.h"

namespace fx {

void FXCurve::OnFirstFrame() {
    firstFrame_ = FrameTime().frameCount;
    Show(0.0f);
}

void FXCurve::OnTick() {
    // The engine ticks a component on its first frame too; the timer starts on the next one.
    if (FrameTime().frameCount == firstFrame_) return;
    if (timer_ < duration) {
        timer_ += FrameTime().deltaTime;
    } else if (loop) {
        timer_ = 0.0f;
    } else {
        timer_ = duration;
        OnComplete();
    }
    // A duration of 0 is over at once.
    Show(duration > 0.0f ? timer_ / duration : 1.0f);
}

void FXCurve::Show(float progress) {
    curValue_ = curve.Evaluate(progress);
    Apply();
}

}  // namespace fx
