#include "game/GameInput.h"

#include "host/Engine.h"
#include "host/ui/EventSystem.h"

namespace game {

bool TouchDown(host::Engine& engine) { return engine.Service<host::EventSystem>().GamePointerDown(); }
bool TouchHeld(host::Engine& engine) { return engine.Service<host::EventSystem>().GamePointerHeld(); }
bool TouchUp(host::Engine& engine) { return engine.Service<host::EventSystem>().GamePointerUp(); }

}  // namespace game
