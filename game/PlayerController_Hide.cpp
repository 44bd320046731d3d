/*
 * Drives two characters towards each other while the touch is held and puts them back on release
 * or separation.
 */
#include "game/PlayerController_Hide.h"

#include "game/Character.h"
#include "game/GameInput.h"
#include "host/Engine.h"

namespace game {

void PlayerController_Hide::OnTick() {
    Character* left = leftChara.Get();
    Character* right = rightChara.Get();
    if (!left || !right) return;
    const bool held = TouchHeld(GetEngine());
    if (held) {
        left->SetIsKissHide(true);
        right->SetIsKissHide(true);
        left->SetTargetKissMoveX(left->TargetKissMoveX() - left->kissSpeed);
        right->SetTargetKissMoveX(right->TargetKissMoveX() + right->kissSpeed);
    }
    // Comes after the approach step, so in a held frame that finds the left character separating,
    // the targets just moved still end at oriPosX. The right character's flag is not read.
    if (TouchUp(GetEngine()) || (held && left->NeedSeparate())) {
        left->SetIsKissHide(false);
        right->SetIsKissHide(false);
        left->SetTargetKissMoveX(left->oriPosX);
        right->SetTargetKissMoveX(right->oriPosX);
        left->SetIsGetMouthInHide(false);
        right->SetIsGetMouthInHide(false);
        left->tempTime = 0.0f;
        right->tempTime = 0.0f;
    }
}

}  // namespace game
