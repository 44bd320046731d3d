/*
 * Carries one point marker from creation to its own destruction. OnCreate builds stepInfos from
 * the authored lists, SetPoint writes the label, and In starts a sequence that plays one
 * transition for each pair of neighbouring steps, then destroys the object. stepInfos must
 * therefore be filled before In is called.
 */
#include "ui/UIHudItem.h"

#include <algorithm>
#include <cstdint>

#include "audio/AudioData.h"
#include "host/Engine.h"
#include "host/canvas/Text.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenPosition.h"
#include "tween/TweenScale.h"

namespace ui {

void UIHudItem::OnCreate() {
    const size_t sizes[] = {stepAlphas.size(), stepScales.size(), stepOffsets.size(), stepEases.size(),
                            stepTimes.size()};
    // The shortest list sets the number of rows, so no index below runs past an end: sizes 3, 3,
    // 3, 3 and 2 give two rows.
    const size_t rows = *std::min_element(std::begin(sizes), std::end(sizes));
    const size_t most = *std::max_element(std::begin(sizes), std::end(sizes));
    if (most == 0) return;  // nothing authored: stepInfos is the code's (authored lists are checked at load)
    stepInfos.clear();
    for (size_t i = 0; i < rows; ++i)
        stepInfos.push_back({stepAlphas[i], stepScales[i], stepOffsets[i], stepEases[i], stepTimes[i]});
}

std::string UIHudItem::PointLabel(int value) {
    // Widened first: the magnitude of the lowest int does not fit an int.
    const int64_t v = value;
    // -7 gives "- 7"; 0 takes the second branch and gives "+ 0".
    return v < 0 ? "- " + std::to_string(-v) : "+ " + std::to_string(v);
}

void UIHudItem::SetPoint(int value) {
    point_ = value;
    if (host::Text* label = text.Get()) label->SetText(PointLabel(value));
}

void UIHudItem::In() {
    if (audio) audio->Play();
    // Ends an earlier run first, so that two sequences do not drive the same tweens.
    StopSequence("PlayAnimation");
    StartSequence("PlayAnimation", PlayAnimation());
}

host::Sequence UIHudItem::PlayAnimation() {
    // Kept as Refs and resolved anew in each step, since a tween can be destroyed while the
    // sequence waits.
    const host::Ref<tween::TweenAlpha> alphaRef = GetComponent<tween::TweenAlpha>();
    const host::Ref<tween::TweenScale> scaleRef = GetComponent<tween::TweenScale>();
    const host::Ref<tween::TweenPosition> positionRef = GetComponent<tween::TweenPosition>();
    // Three steps with times 0.25, 0.6 and 0 make two transitions, so the marker goes after 0.85
    // seconds. Written as i + 1 because size() - 1 would wrap around on an empty table.
    for (size_t i = 0; i + 1 < stepInfos.size(); ++i) {
        const StepInfo from = stepInfos[i];
        const StepInfo to = stepInfos[i + 1];
        // Real time, as the wait below: the transition ends when the step does.
        if (tween::TweenAlpha* alpha = alphaRef.Get()) {
            alpha->valueOut = from.alpha;
            alpha->valueIn = to.alpha;
            alpha->timeIn = from.time;
            alpha->easeIn = from.ease;
            alpha->ignoreTimeScale = true;
            alpha->ForceIn();
        }
        if (tween::TweenPosition* position = positionRef.Get()) {
            position->valueOut = host::Vec3(from.offset, 0.0f);
            position->valueIn = host::Vec3(to.offset, 0.0f);
            position->timeIn = from.time;
            position->easeIn = from.ease;
            position->ignoreTimeScale = true;
            position->ForceIn();
        }
        if (tween::TweenScale* scale = scaleRef.Get()) {
            scale->valueOut = host::Vec3(from.scale);
            scale->valueIn = host::Vec3(to.scale);
            scale->timeIn = from.time;
            scale->easeIn = from.ease;
            scale->ignoreTimeScale = true;
            scale->ForceIn();
        }
        co_await host::WaitRealSeconds(from.time);
    }
    GetEngine().Destroy(&Object());
}

}  // namespace ui
