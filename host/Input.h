#pragma once
// Pointer and keyboard state of the current frame. The platform layer (window or input script)
// feeds events in; game code reads "went down / is held / went up this frame".

#include <cstdint>
#include <unordered_set>

#include "host/MathTypes.h"

namespace host {

// Keys are SDL keycodes (SDL_GetKeyFromName gives them by name).
using KeyCode = int32_t;

class Input {
public:
    // Size of the screen in pixels; pointer positions are pixels from the top-left corner.
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size) { screenSize_ = size; }

    bool PointerDown() const { return pointerDown_; }  // went down this frame
    bool PointerHeld() const { return pointerHeld_; }  // is down now
    bool PointerUp() const { return pointerUp_; }      // went up this frame
    Vec2 PointerPosition() const { return pointerPosition_; }

    // Asked every frame by several listeners, while most frames have no key edge at all.
    bool KeyDown(KeyCode key) const { return !keysDown_.empty() && keysDown_.count(key) != 0; }
    bool KeyUp(KeyCode key) const { return !keysUp_.empty() && keysUp_.count(key) != 0; }
    bool KeyHeld(KeyCode key) const { return !keysHeld_.empty() && keysHeld_.count(key) != 0; }

    // --- feeding (platform layer) -----------------------------------------------------------
    // Forgets this frame's edges; called by the engine at the start of every frame.
    void BeginFrame();
    void PressPointer(Vec2 position);
    void ReleasePointer(Vec2 position);
    void MovePointer(Vec2 position) { pointerPosition_ = position; }
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);

private:
    Vec2 screenSize_{720.0f, 1280.0f};
    Vec2 pointerPosition_{360.0f, 640.0f};
    bool pointerDown_ = false;
    bool pointerHeld_ = false;
    bool pointerUp_ = false;
    std::unordered_set<KeyCode> keysDown_, keysUp_, keysHeld_;
};

}  // namespace host
