/*
 * Stops the approach towards higher x, so kissDistance is negative: from -2 with -1.5, the stop is
 * at -0.5.
 */
#include "game/Character_Women.h"

namespace game {

void Character_Women::OnFirstFrame() {
    Character::OnFirstFrame();
    targetKissMoveX_ = Object().LocalPosition().x;
}

void Character_Women::InitEmoji() {
    Character::InitEmoji();
    FillEmojiDic();
}

void Character_Women::SetTargetKissMoveX(float v) {
    targetKissMoveX_ = v;
    const float limit = oriPosX - kissDistance;
    kissSpeed = (v >= limit) ? 0.0f : oriKissSpeed;
}

}  // namespace game
