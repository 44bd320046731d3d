#pragma once
// The man: owns the approach target, which halts once it is at or below oriPosX - kissDistance, and
// fills the emoji table from emojiList.

#include "game/Character.h"

namespace game {

class Character_Man : public Character {
public:
    float TargetKissMoveX() const override { return targetKissMoveX_; }
    // Stores the target; kissSpeed is 0 at or below the stop, oriKissSpeed otherwise.
    void SetTargetKissMoveX(float v) override;
    void InitEmoji() override;

protected:
    void OnFirstFrame() override;

private:
    float targetKissMoveX_ = 0.0f;
};

}  // namespace game
