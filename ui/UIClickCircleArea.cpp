/*
 * Turns a press into a circle at the pressed point and a haptic.
 */
#include "ui/UIClickCircleArea.h"

#include "host/Engine.h"
#include "host/ui/EventSystem.h"
#include "util/HapticManager.h"

namespace ui {

void UIClickCircleArea::OnCreate() { GetEngine().Service<host::EventSystem>(); }

void UIClickCircleArea::OnPointerDown(const host::PointerEvent& event) {
    host::Vec2 local(0.0f);
    const host::RectTransform* rect = rect_.Get();
    // Resets local, whatever a failed conversion left in it.
    if (!rect || !host::ScreenPointToLocalPoint(*rect, event.position, local)) local = host::Vec2(0.0f);
    if (UIClickCircle* circle = clickCircle.Get()) {
        // Placed before Show so that the circle does not start at the previous press.
        circle->Object().SetLocalPosition(host::Vec3(local.x, local.y, 0.0f));
        circle->Show();
    }
    if (util::HapticManager* haptics = util::HapticManager::Instance()) haptics->Trigger(hapticType);
}

}  // namespace ui
