#include "game/Character_Women.h"

namespace game {

void Character_Women::OnFirstFrame() {
    Character::OnFirstFrame();
    targetKissMoveX_ = Object().LocalPosition().x;
}

void Character_Women::InitEmoji() {
    Character::InitEmoji();
    if (emojiList.size() < 2) return;
    emojiDic[EmojiType::GetMouth] = emojiList[0];
    emojiDic[EmojiType::GetItem] = emojiList[1];
}

void Character_Women::SetTargetKissMoveX(float v) {
    targetKissMoveX_ = v;
    const float limit = oriPosX - kissDistance;
    kissSpeed = (v >= limit) ? 0.0f : oriKissSpeed;
}

}  // namespace game
