#pragma once
// A button: turns the UI event system's pointer callbacks into designer events, with a press sound
// and a press haptic. An alternate key presses and releases it like the pointer (never a click).

#include <string>

#include "audio/AudioData.h"
#include "host/Component.h"
#include "host/DesignerEvent.h"
#include "host/Input.h"
#include "host/Refs.h"
#include "host/ui/PointerEvents.h"
#include "util/HapticKind.h"

namespace ui {

class UIButton : public host::Component, public host::IPointerHandler, public host::IMoveHandler {
public:
    host::DesignerEvent PointerEnter;
    host::DesignerEvent PointerExit;
    host::DesignerEvent PointerDown;   // press began (pointer or altKey)
    host::DesignerEvent PointerUp;     // press ended (pointer or altKey)
    host::DesignerEvent PointerClick;  // press and release on the button
    host::DesignerEvent PointerClickDouble;  // after PointerClick, when that click was the second of a run
    host::DesignerEvent PointerMove;   // a navigation move while the button is selected
    // Played on every press; may be empty.
    host::AssetRef<audio::AudioData> audioClick;
    // Requested from the haptic service on every press (also when None).
    util::HapticKind hapticType = util::HapticKind::None;
    // Key name as SDL names keys ("Space", "Return", "A"); empty for no key.
    std::string altKey;

    // Invokes PointerEnter.
    void OnPointerEnter(const host::PointerEvent& event) override;
    // Invokes PointerExit.
    void OnPointerExit(const host::PointerEvent& event) override;
    // Haptic, then the sound, then PointerDown.
    void OnPointerDown(const host::PointerEvent& event) override;
    // Invokes PointerUp.
    void OnPointerUp(const host::PointerEvent& event) override;
    // Invokes PointerClick, then PointerClickDouble when the event's click count is exactly 2.
    void OnPointerClick(const host::PointerEvent& event) override;
    // Invokes PointerMove.
    void OnMove(const host::MoveEvent& event) override;

protected:
    void OnCreate() override;
    // Polls altKey: its going down presses the button, its going up releases it.
    void OnTick() override;

private:
    host::KeyCode AltKeyCode();

    std::string resolvedKeyName_;
    host::KeyCode altKeyCode_ = 0;
};

}  // namespace ui
