/*
 * Turns fresh presses into kisses through a latch that TestController uses too.
 */
#include "game/PlayerController.h"

#include "game/Character.h"
#include "game/GameInput.h"
#include "host/Engine.h"

namespace game {

void TapLatch(bool pressed, Character* first, Character* second, bool& isKissNow) {
    const bool firstKiss = first && first->IsKiss();
    const bool secondKiss = second && second->IsKiss();
    // Cleared before the press test, so a press in the very frame that finds both kisses over
    // starts the next one.
    if (!firstKiss && !secondKiss) isKissNow = false;
    if (isKissNow || !pressed) return;
    isKissNow = true;
    if (first) first->SetIsKiss(true);
    if (second) second->SetIsKiss(true);
}

void PlayerController::OnTick() {
    TapLatch(TouchDown(GetEngine()), leftChara.Get(), rightChara.Get(), isKissNow_);
}

}  // namespace game
