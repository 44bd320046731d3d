#pragma once
// The player's touch as the controllers read it: the primary pointer, less presses that a UI
// button took (a tap on "Restart" starts no kiss).

namespace host {
class Engine;
}

namespace game {

bool TouchDown(host::Engine& engine);  // went down this frame
bool TouchHeld(host::Engine& engine);  // is down now
bool TouchUp(host::Engine& engine);    // went up this frame

// Publishes the primary pointer's "input_pointer_down", "input_pointer_up" and "input_pointer_move"
// (with `x`, `y` in screen pixels) on the event bus from now on, once per frame after the game's
// ticks; calling it again changes nothing.
void PublishPointerEvents(host::Engine& engine);

}  // namespace game
