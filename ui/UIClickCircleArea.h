#pragma once
// A touch area that shows its click circle where it is pressed, with a haptic. Feedback only: the
// press still counts as a game tap.

#include "host/Component.h"
#include "host/Refs.h"
#include "host/canvas/RectTransform.h"
#include "host/ui/PointerEvents.h"
#include "ui/UIClickCircle.h"
#include "util/HapticKind.h"

namespace ui {

class UIClickCircleArea : public host::Component, public host::IPointerHandler {
public:
    // A child of the area, so that the area's local coordinates are its local position.
    host::Ref<UIClickCircle> clickCircle;
    util::HapticKind hapticType = util::HapticKind::Selection;

    // Moves the circle to the pressed point of the area (its origin when the point cannot be found),
    // shows it, then requests the haptic.
    void OnPointerDown(const host::PointerEvent& event) override;
    bool PressReachesGame() const override { return true; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override { rect_ = GetComponent<host::RectTransform>(); }

private:
    host::Ref<host::RectTransform> rect_;
};

}  // namespace ui
