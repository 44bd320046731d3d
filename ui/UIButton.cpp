/*
 * Passes the pointer callbacks on as designer events and polls the alternate key each tick,
 * feeding its presses through the same two handlers. OnPointerDown is the single place for press
 * feedback, so both routes give the same haptic and sound.
 */
#include "ui/UIButton.h"

#include <SDL_keyboard.h>

#include "host/Engine.h"
#include "host/ui/EventSystem.h"
#include "util/HapticManager.h"

namespace ui {

void UIButton::OnCreate() {
    // A button only hears the pointer where an event system hit-tests it.
    GetEngine().Service<host::EventSystem>();
}

host::KeyCode UIButton::AltKeyCode() {
    // The SDL name lookup runs only when altKey has changed since the last call; both names start
    // empty, which gives 0.
    if (altKey != resolvedKeyName_) {
        resolvedKeyName_ = altKey;
        // SDLK_UNKNOWN (0) for an empty or unknown name, which no key reports.
        altKeyCode_ = altKey.empty() ? 0 : SDL_GetKeyFromName(altKey.c_str());
    }
    return altKeyCode_;
}

void UIButton::OnTick() {
    const host::KeyCode key = AltKeyCode();
    if (key == 0) return;
    const host::Input& input = GetEngine().GetInput();
    // These are virtual calls, so on a UIButtonSwitch the key toggles the state too.
    if (input.KeyDown(key)) OnPointerDown(host::PointerEvent{});
    if (input.KeyUp(key)) OnPointerUp(host::PointerEvent{});
}

void UIButton::OnPointerEnter(const host::PointerEvent&) { PointerEnter.Invoke(); }

void UIButton::OnPointerExit(const host::PointerEvent&) { PointerExit.Invoke(); }

void UIButton::OnPointerDown(const host::PointerEvent&) {
    if (util::HapticManager* haptics = util::HapticManager::Instance()) haptics->Trigger(hapticType);
    if (audioClick) audioClick->Play();
    PointerDown.Invoke();
}

void UIButton::OnPointerUp(const host::PointerEvent&) { PointerUp.Invoke(); }

void UIButton::OnPointerClick(const host::PointerEvent& event) {
    PointerClick.Invoke();
    // A count of 3 invokes only PointerClick.
    if (event.clickCount == 2) PointerClickDouble.Invoke();
}

void UIButton::OnMove(const host::MoveEvent&) { PointerMove.Invoke(); }

}  // namespace ui
