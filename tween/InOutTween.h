#pragma once
// The in/out operations that every member driving a value shares (alpha, position, rotation,
// scale, colour, property block and the scalar members): In and Out jump to the opposite end and
// then animate across the whole range, the forced forms first set the state and value at once.
// `Self` provides state, valueIn, valueOut, SetValue and SetState. Over Tweenable these fill the
// contract's slots; over TweenBase they are ordinary methods of the member.

#include "tween/Tweenable.h"

namespace tween {

template <typename Self, typename Base = Tweenable>
class InOutTween : public Base {
public:
    // If out: jump to the out value, then animate in.
    void In() {
        Self& self = Me();
        if (self.state) return;
        self.SetValue(self.valueOut);
        self.SetState(true);
    }
    // If in: jump to the in value, then animate out.
    void Out() {
        Self& self = Me();
        if (!self.state) return;
        self.SetValue(self.valueIn);
        self.SetState(false);
    }
    // A full in transition from the out value, whatever the state was.
    void ForceIn() {
        ForceSetState(false);
        In();
    }
    // A full out transition from the in value, whatever the state was.
    void ForceOut() {
        ForceSetState(true);
        Out();
    }
    // Sets the state and its value at once; a running transition keeps running.
    void ForceSetState(bool value) {
        Self& self = Me();
        self.state = value;
        self.SetValue(value ? self.valueIn : self.valueOut);
    }

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

}  // namespace tween
