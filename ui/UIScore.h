#pragma once
// The score bar: eases its displayed value towards the level score every frame and ends the level
// once the bar is 99 % full (success in mode 1, go-to-bed in mode 2).

#include "host/Component.h"
#include "host/Refs.h"

namespace game {
class GameManager;
}
namespace host {
class Image;
class Text;
}

namespace ui {

class UIScore : public host::Component {
public:
    host::Ref<host::Image> scoreBar;  // filled to ScoreUI / totalScore
    host::Ref<host::Text> scoreText;  // "ScoreUI / totalScore" in whole points; may be empty

    float ScoreUI() const { return scoreUI_; }
    // Stores, fills the bar, and at a fill of 0.99 or more sets IsGoToBed (mode 2) or IsSuccess.
    void SetScoreUI(float value);

    static constexpr float kEndFill = 0.99f;

protected:
    void OnTick() override;

private:
    // SetScoreUI with the game manager in hand.
    void Show(float value, game::GameManager& game);

    float scoreUI_ = 0.0f;
    long shownScore_ = -1;  // what scoreText shows
    int shownTotal_ = -1;
};

}  // namespace ui
