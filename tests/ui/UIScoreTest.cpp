// The score bar's easing and the level end it triggers; the health bar and the life counter.

#include "tests/game/LevelFixture.h"

#include "host/canvas/Slider.h"
#include "host/canvas/Text.h"
#include "ui/UIHealthBar.h"
#include "ui/UILifeCounter.h"

namespace gametest {
namespace {

using UIScoreTest = LevelFixture;

TEST_F(UIScoreTest, EasesTowardsTheScoreAndSettlesAtItsShare) {
    Build(false, 24);
    Frames(1);
    // First tick: 0 + (12 - 0) * 5/60.
    EXPECT_NEAR(score->ScoreUI(), 1.0f, 1e-5);
    Frames(1);
    // The gap left is 12 - 1 = 11 and each frame closes 5/60 of it, so the second tick reaches
    // about 1.917.
    EXPECT_NEAR(score->ScoreUI(), 1.0f + 11.0f * 5.0f / 60.0f, 1e-5);
    RunUntil(6.0);
    // A score of 12 out of 24 is a share of 0.5; easing only approaches its target, hence the
    // tolerance.
    EXPECT_NEAR(bar->FillAmount(), 0.5f, 1e-3);
    EXPECT_FALSE(gm->IsSuccess());
}

TEST_F(UIScoreTest, ModeOneEndsInSuccessWhenTheBarShowsNinetyNinePercent) {
    Build(false, 24);
    Frames(1);
    gm->SetScore(24.0f);
    // The threshold is 0.99 * 24 = 23.76, and the small slack keeps float rounding from adding a
    // frame. From 1 the gap of 23 shrinks to 11/12 of itself per frame, so this takes about 53
    // frames, each checked for a success that comes too early.
    while (score->ScoreUI() < 0.99f * 24.0f - 1e-3f) {
        EXPECT_FALSE(gm->IsSuccess()) << score->ScoreUI();
        Frames(1);
    }
    EXPECT_TRUE(gm->IsSuccess());
    EXPECT_FALSE(gm->IsGoToBed());
}

TEST_F(UIScoreTest, ModeTwoFullBarGoesToBedNotSuccess) {
    Build(true, 24);
    Frames(1);
    gm->SetScore(24.0f);
    Frames(1, 0.25f);  // a long frame lands on the score at once
    // 0.25 s at rate 5 gives a step factor of 1.25. Uncapped it would overshoot to 1 + 23 * 1.25 =
    // 29.75, so exact equality shows that the step stops at the score.
    EXPECT_EQ(score->ScoreUI(), 24.0f);
    EXPECT_TRUE(gm->IsGoToBed());
    EXPECT_FALSE(gm->IsSuccess());
}

TEST_F(UIScoreTest, HealthBarLimitsWhatItStores) {
    Build(false, 24);
    host::GameObject* object = engine->CreateObject("Health");
    host::Slider* slider = object->AddComponent<host::Slider>();
    auto* health = object->AddComponent<ui::UIHealthBar>();
    EXPECT_EQ(health->Slider(), slider);
    health->SetValue(1.7f);
    EXPECT_EQ(health->Value(), 1.0f);
    EXPECT_EQ(slider->Value(), 1.0f);
    health->SetValue(-3.0f);
    EXPECT_EQ(health->Value(), 0.0f);
}

TEST_F(UIScoreTest, LifeCounterReplaysTheIconOnlyWhenALifeIsLost) {
    Build(false, 24);
    host::GameObject* object = engine->CreateObject("Lives");
    auto* text = object->AddComponent<host::Text>();
    host::GameObject* iconObject = engine->CreateObject("Icon", object);
    auto* icon = iconObject->AddComponent<tween::TweenScale>();
    icon->valueIn = host::Vec3(1.0f);
    icon->timeIn = 0.5f;
    auto* lives = object->AddComponent<ui::UILifeCounter>();
    lives->text = text;
    lives->icon = icon;
    lives->SetCount(3);
    EXPECT_FALSE(icon->State());
    lives->SetCount(2);
    EXPECT_TRUE(icon->State());
    EXPECT_EQ(iconObject->LocalScale(), host::Vec3(0.0f));  // restarted from its out value
    EXPECT_EQ(text->GetText(), "2");
    // Sixty frames outlast the 0.5 s tween, so the scale is back at 1 and a replay on the gain to
    // 5 would show as 0.
    Frames(60);
    lives->SetCount(5);
    EXPECT_EQ(iconObject->LocalScale(), host::Vec3(1.0f));
    EXPECT_EQ(text->GetText(), "5");
    // A negative count is shown as it is, with no lower limit.
    lives->SetCount(-1);
    EXPECT_EQ(text->GetText(), "-1");
}

}  // namespace
}  // namespace gametest
