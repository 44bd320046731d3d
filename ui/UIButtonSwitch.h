#pragma once
// A button that toggles a boolean state on every press and reports it through On and Off. Code may
// supply the value it starts from (a setting, say) through StartValue, read on every enable and on
// the first frame.

#include <functional>

#include "host/DesignerEvent.h"
#include "ui/UIButton.h"

namespace ui {

class UIButtonSwitch : public UIButton {
public:
    using StartValueDelegate = std::function<bool()>;

    // Supplies the switch's value on enable and on the first frame; empty by default, not scene data.
    StartValueDelegate StartValue;
    host::DesignerEvent On;   // the state was set true
    host::DesignerEvent Off;  // the state was set false

    bool State() const { return state_; }
    // Stores the value; invokes On when it is true, then Off when the state (read again after On's
    // handlers) is false. Acts on every set, also to the value it already holds.
    void SetState(bool value);

    // The button's press feedback, then the opposite state.
    void OnPointerDown(const host::PointerEvent& event) override;

protected:
    void OnEnable() override { ApplyStartValue(); }
    void OnFirstFrame() override { ApplyStartValue(); }

private:
    void ApplyStartValue();

    bool state_ = false;
};

}  // namespace ui
