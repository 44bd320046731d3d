/*
 * Shows one tip and moves it through the step table of its parent list. The list sets the value
 * and type, calls Reset to return to step 0, then Step for each push; Stay counts the time at the
 * current step and calls Out when it is used up. Poses and durations are read from the list at
 * each call, and a missing tween skips just its own part of the motion.
 */
#include "ui/UIPopTipItem.h"

#include <algorithm>

#include "host/Time.h"
#include "host/canvas/Text.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenPosition.h"
#include "tween/TweenScale.h"

namespace ui {

void UIPopTipItem::OnCreate() {
    // Without a list on the parent popTip_ stays empty: Reset then sets just the step, and Step,
    // Out and Stay do nothing.
    if (host::GameObject* parent = Object().Parent()) popTip_ = parent->GetComponent<UIPopTip>();
    alpha_ = GetComponent<tween::TweenAlpha>();
    scale_ = GetComponent<tween::TweenScale>();
    position_ = GetComponent<tween::TweenPosition>();
}

void UIPopTipItem::SetValue(std::shared_ptr<const PopTipPayload> value) {
    value_ = std::move(value);
    // The text depends on both value and type, so each setter refreshes it and the later call
    // leaves the label right.
    UpdateContent();
}

void UIPopTipItem::SetTipType(PopTipType type) {
    type_ = type;
    UpdateContent();
}

void UIPopTipItem::UpdateContent() {
    host::Text* label = text.Get();
    if (!label || type_ == PopTipType::None) return;
    std::optional<std::string> content;
    if (value_) content = value_->Text(type_ == PopTipType::Level ? "level" : "text");
    // Blanks the label when the property is absent, or a reused item would keep its former text.
    if (!content) label->SetText({});
    else if (type_ == PopTipType::Level) label->SetText("LEVEL " + *content + " STARTS");
    else label->SetText(*content);
}

std::string UIPopTipItem::LabelText() const {
    const host::Text* label = text.Get();
    return label ? label->text : std::string();
}

void UIPopTipItem::Reset() {
    step = 0;
    const UIPopTip* list = popTip_.Get();
    if (!list || list->stepInfos.empty()) return;
    const UIPopTip::StepInfo& first = list->stepInfos.front();
    if (tween::TweenAlpha* alpha = alpha_.Get()) {
        // Written before ForceSetState, so that the call works with the first step's value and not
        // one left from the item's last use.
        alpha->valueOut = first.alpha;
        alpha->ForceSetState(false);
    }
    if (tween::TweenPosition* position = position_.Get()) {
        position->valueOut = host::Vec3(first.offset, 0.0f);
        position->ForceSetState(false);
    }
    if (tween::TweenScale* scale = scale_.Get()) {
        // Zero rather than the first step's scale; Step() sets that scale when the entry
        // transition begins.
        scale->valueOut = host::Vec3(0.0f);
        scale->ForceSetState(false);
    }
}

void UIPopTipItem::Step() {
    const UIPopTip* list = popTip_.Get();
    // The last step has no successor: with five steps, 3 moves to 4, while a call at 4 returns
    // with step and timer unchanged.
    if (!list || step < 0 || static_cast<size_t>(step) + 1 >= list->stepInfos.size()) return;
    const UIPopTip::StepInfo& from = list->stepInfos[static_cast<size_t>(step)];
    const UIPopTip::StepInfo& to = list->stepInfos[static_cast<size_t>(step) + 1];
    // The transitions run on game time, as the stay timers do, so a paused game holds the tips.
    if (tween::TweenAlpha* alpha = alpha_.Get()) {
        alpha->valueOut = from.alpha;
        alpha->valueIn = to.alpha;
        alpha->timeIn = list->timeStep;
        alpha->ignoreTimeScale = false;
        alpha->ForceIn();
    }
    if (tween::TweenPosition* position = position_.Get()) {
        position->valueOut = host::Vec3(from.offset, 0.0f);
        position->valueIn = host::Vec3(to.offset, 0.0f);
        position->timeIn = list->timeStep;
        position->ignoreTimeScale = false;
        position->ForceIn();
    }
    if (tween::TweenScale* scale = scale_.Get()) {
        scale->valueOut = host::Vec3(from.scale);
        scale->valueIn = host::Vec3(to.scale);
        scale->timeIn = list->timeStep;
        scale->ignoreTimeScale = false;
        scale->ForceIn();
    }
    ++step;
    // The stay counts from the push, so it includes the transition: a stayTime of 2.5 with a
    // timeStep of 0.3 leaves about 2.2 seconds at rest.
    stayTimer_ = 0.0;
}

void UIPopTipItem::Out() {
    const UIPopTip* list = popTip_.Get();
    if (!list || list->stepInfos.size() < 2) return;
    // Clamped to the table: with five steps, -1 reads entry 0 and 9 reads entry 4.
    const size_t at = std::min(static_cast<size_t>(std::max(step, 0)), list->stepInfos.size() - 1);
    const UIPopTip::StepInfo& here = list->stepInfos[at];
    if (tween::TweenAlpha* alpha = alpha_.Get()) {
        // Going out runs from valueIn to valueOut, so the current pose is the in value here; a
        // scale of 0.9 shrinks to 0.45.
        alpha->valueIn = here.alpha;
        alpha->valueOut = 0.0f;
        alpha->timeOut = list->timeStep;
        alpha->ignoreTimeScale = false;
        alpha->ForceOut();
    }
    if (tween::TweenScale* scale = scale_.Get()) {
        scale->valueIn = host::Vec3(here.scale);
        scale->valueOut = host::Vec3(here.scale * 0.5f);
        scale->timeOut = list->timeStep;
        scale->ignoreTimeScale = false;
        scale->ForceOut();
    }
    // One step before the last: a push from the list would send it to the leaving pose.
    step = static_cast<int>(list->stepInfos.size()) - 2;
}

bool UIPopTipItem::Stay(double delta) {
    const UIPopTip* list = popTip_.Get();
    if (!list || step < 0 || static_cast<size_t>(step) >= list->stepInfos.size()) return false;
    stayTimer_ += delta;
    // A stayTime of 0 means no stay, not an endless one: the tip goes as soon as the timer exceeds
    // the tolerance.
    if (stayTimer_ <= static_cast<double>(list->stepInfos[static_cast<size_t>(step)].stayTime) + host::kTimeEpsilon)
        return false;
    Out();
    isActive = false;
    // Tells the list to retire the item now, though the fade has only just started.
    return true;
}

}  // namespace ui
