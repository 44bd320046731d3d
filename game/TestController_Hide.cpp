/*
 * Keeps one target position, tempSpeed_, that rises while the touch is held and falls otherwise,
 * and eases both characters towards it. The tick reads the separation flags once at its start, so
 * clearing them takes effect in the next frame.
 */
#include "game/TestController_Hide.h"

#include <algorithm>

#include "game/Character.h"
#include "game/GameInput.h"
#include "game/GameManager.h"
#include "host/Engine.h"

namespace game {

void TestController_Hide::KissAniPercentMethod(float targetSpeed) {
    // At 0.02 s and lerpSpeed 10 a frame covers 0.2 of the gap; the clamp keeps a long frame from
    // overshooting.
    const float t = std::clamp(FrameTime().deltaTime * lerpSpeed, 0.0f, 1.0f);
    for (Character* c : {leftChara.Get(), rightChara.Get()}) {
        if (!c) continue;
        const float current = c->KissAniPercent();
        c->SetKissAniPercent(current + (targetSpeed - current) * t);
    }
}

void TestController_Hide::CharacterIsKissHide(bool isKH) {
    for (Character* c : {leftChara.Get(), rightChara.Get()})
        if (c) c->SetIsKissHide(isKH);
}

void TestController_Hide::CharacterIsGetMouthInHide(bool isGMIH) {
    for (Character* c : {leftChara.Get(), rightChara.Get()})
        if (c) c->SetIsGetMouthInHide(isGMIH);
}

void TestController_Hide::OnTick() {
    GameManager* game = GameManager::Instance();
    if (game && game->IsGoToBed()) return;
    Character* left = leftChara.Get();
    Character* right = rightChara.Get();
    if (!left || !right) return;

    const bool held = TouchHeld(GetEngine());
    const bool separated = left->NeedSeparate() || right->NeedSeparate();

    if (held && !separated) {
        tempSpeed_ = std::min(tempSpeed_ + kissSpeed, kMaxKiss);
        KissAniPercentMethod(tempSpeed_);
        CharacterIsKissHide(true);
    }
    // Repeats in idle frames as well, not just on release.
    if (TouchUp(GetEngine()) || !held || separated) {
        CharacterIsKissHide(false);
        CharacterIsGetMouthInHide(false);
        left->tempTime = 0.0f;
        right->tempTime = 0.0f;
    }
    // A separation gets in even with tempSpeed_ at 0, as its flags are cleared in here.
    if ((!held && tempSpeed_ > 0.0f) || separated) {
        // With kissSpeed 0.01 the target rises by 0.01 and falls by 0.005 per frame.
        tempSpeed_ -= 0.5f * kissSpeed;
        // Float steps drift: a remainder far below one step counts as rest, so 0.56 falls back
        // in exactly 112 frames.
        if (tempSpeed_ <= kissSpeed * 1e-4f) {
            tempSpeed_ = 0.0f;
            left->SetNeedSeparate(false);
            right->SetNeedSeparate(false);
            left->SetMouthOn(true);
            right->SetMouthOn(true);
            return;
        }
        KissAniPercentMethod(tempSpeed_);
        CharacterIsKissHide(false);
    }
}

}  // namespace game
