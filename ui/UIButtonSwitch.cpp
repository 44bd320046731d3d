/*
 * Toggles on the press, not the click, so releasing outside the button still leaves the state
 * flipped.
 */
#include "ui/UIButtonSwitch.h"

namespace ui {

void UIButtonSwitch::SetState(bool value) {
    state_ = value;
    if (value) On.Invoke();
    if (!state_) Off.Invoke();
}

void UIButtonSwitch::OnPointerDown(const host::PointerEvent& event) {
    UIButton::OnPointerDown(event);
    SetState(!state_);
}

void UIButtonSwitch::ApplyStartValue() {
    if (StartValue) SetState(StartValue());
}

}  // namespace ui
