#pragma once
// A point marker of the HUD area: shows "+ n" or "- n", plays its sound, walks through its steps
// with the TweenAlpha, TweenScale and TweenPosition on its own object (each optional), then
// destroys itself. Steps are timed in real time, and so are their transitions, so markers finish
// while the game is paused. Author the TweenPosition with "relative": true: the step offsets are
// then taken from where the area placed the marker.
//
// The loader has no record values, so the step table is authored as parallel lists, entry i of
// each giving step i:
//   "stepAlphas":  [0, 1, 0],
//   "stepScales":  [0.5, 1, 1.2],
//   "stepOffsets": [[0, 0], [0, 60], [0, 120]],
//   "stepEases":   ["OutBack", "InQuad", "Linear"],
//   "stepTimes":   [0.25, 0.6, 0]
// Step i's ease and time drive the transition from step i to step i + 1 (the last step's are not
// used). They become stepInfos when the marker is created, one row per entry (the loader refuses
// lists of different lengths). Code may fill stepInfos directly instead.

#include <string>
#include <vector>

#include "host/Component.h"
#include "host/Easing.h"
#include "host/MathTypes.h"
#include "host/Refs.h"

namespace audio {
class AudioData;
}
namespace host {
class Text;
}

namespace ui {

class UIHudItem : public host::Component {
public:
    struct StepInfo {
        float alpha = 1.0f;
        float scale = 1.0f;
        host::Vec2 offset{0.0f};
        host::Ease ease = host::kDefaultEase;  // of the transition to the next step
        float time = 0.0f;                     // real seconds of the transition to the next step
    };

    host::Ref<host::Text> text;                // may be empty
    host::AssetRef<audio::AudioData> audio;    // played by In(); may be empty
    std::vector<StepInfo> stepInfos;
    // The step table as authored (see the top of this file).
    std::vector<float> stepAlphas;
    std::vector<float> stepScales;
    std::vector<host::Vec2> stepOffsets;
    std::vector<host::Ease> stepEases;
    std::vector<float> stepTimes;

    int Point() const { return point_; }
    // Stores the value and shows its label.
    void SetPoint(int value);
    // "+ n" for n >= 0, "- |n|" below.
    static std::string PointLabel(int value);

    // Plays the sound and (re)starts the steps; with fewer than 2 steps the marker goes at once.
    void In();
    host::Sequence PlayAnimation();

protected:
    void OnCreate() override;

private:
    int point_ = 0;
};

}  // namespace ui
