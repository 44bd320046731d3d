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

}  // namespace game
