/*
 * Stops the approach towards lower x: with oriPosX 2 and kissDistance 1.5, a target of 0.5 zeroes
 * kissSpeed and 0.6 restores it.
 */
#include "game/Character_Man.h"

namespace game {

void Character_Man::OnFirstFrame() {
    Character::OnFirstFrame();
    targetKissMoveX_ = Object().LocalPosition().x;
}

void Character_Man::InitEmoji() {
    Character::InitEmoji();
    FillEmojiDic();
}

void Character_Man::SetTargetKissMoveX(float v) {
    targetKissMoveX_ = v;
    const float limit = oriPosX - kissDistance;
    kissSpeed = (v <= limit) ? 0.0f : oriKissSpeed;
}

}  // namespace game
