#pragma once
// The feedback circle of a click area: fades and scales in wherever it is shown.

#include "host/Component.h"
#include "host/Refs.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenScale.h"

namespace ui {

class UIClickCircle : public host::Component {
public:
    host::Ref<tween::TweenAlpha> tweenAlpha;
    host::Ref<tween::TweenScale> tweenScale;

    // Runs both in transitions from their out values (restarting them while they still run).
    void Show();
};

}  // namespace ui
