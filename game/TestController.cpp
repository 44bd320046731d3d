/*
 * Passes fresh presses to the shared TapLatch until the level has succeeded.
 */
#include "game/TestController.h"

#include "game/Character.h"
#include "game/GameInput.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "host/Engine.h"

namespace game {

void TestController::OnTick() {
    GameManager* game = GameManager::Instance();
    // Without a GameManager the taps still count.
    if (game && game->IsSuccess()) return;
    TapLatch(TouchDown(GetEngine()), man.Get(), women.Get(), isKissNow_);
}

}  // namespace game
