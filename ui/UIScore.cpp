/*
 * Each tick moves the displayed value part of the way to the manager's score, and Show turns it
 * into label, bar and end flag. SetScoreUI goes straight to Show without easing, and the next tick
 * eases on from the value it stored. Without a game manager the tick does nothing.
 */
#include "ui/UIScore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameManager.h"
#include "host/Engine.h"
#include "host/canvas/Image.h"
#include "host/canvas/Text.h"

namespace ui {

void UIScore::OnTick() {
    game::GameManager* game = game::GameManager::Instance();
    if (!game) return;
    // Share of the gap closed this frame: at 0.02 s it is 0.1, so 0 moves to 5 on the way to 50.
    // The clamp stops a frame longer than 0.2 s from overshooting the score.
    const float t = std::clamp(5.0f * FrameTime().deltaTime, 0.0f, 1.0f);
    Show(scoreUI_ + (game->Score() - scoreUI_) * t, *game);
}

void UIScore::SetScoreUI(float value) {
    scoreUI_ = value;
    if (game::GameManager* game = game::GameManager::Instance()) Show(value, *game);
}

void UIScore::Show(float value, game::GameManager& game) {
    scoreUI_ = value;
    // Written only when the whole number changes: the bar eases every frame.
    const long shown = std::lround(value);
    if (host::Text* label = scoreText.Get(); label && (shown != shownScore_ || game.totalScore != shownTotal_)) {
        shownScore_ = shown;
        shownTotal_ = game.totalScore;
        label->SetText(std::to_string(shown) + " / " + std::to_string(shownTotal_));
    }
    host::Image* bar = scoreBar.Get();
    if (!bar) return;
    bar->SetFillAmount(value / static_cast<float>(game.totalScore));
    // Set again every frame while full; the flags ignore repeats.
    if (bar->FillAmount() >= kEndFill) {
        if (game.isMode2) game.SetIsGoToBed(true);
        else game.SetIsSuccess(true);
    }
}

}  // namespace ui
