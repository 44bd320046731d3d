// The characters: the collect rule of both modes, mouth contacts, mode-2 growth, the emoji, the
// kiss scrub and the approach stop rule.

#include "tests/game/LevelFixture.h"

namespace gametest {
namespace {

using CharacterTest = LevelFixture;

// A wanted item in mode one acts in two stages: score, emoji and the stopped item come at once,
// while the kiss and the item itself end later on the clock.
TEST_F(CharacterTest, ModeOneWantedItemAddsFreezesAndEndsTheKissLater) {
    Build(false, 24);
    Frames(1);
    auto* heart = AddItem<game::Item_Heart>(5);
    man->SetIsKiss(true);
    man->SetCollectItem(heart);
    // A level built with 24 starts at 12, and the heart adds 5.
    EXPECT_EQ(gm->Score(), 17.0f);
    EXPECT_EQ(heart->currentCharacter.Get(), man);
    EXPECT_FALSE(heart->GetComponent<game::ItemMove>()->Enabled());
    EXPECT_EQ(man->IsShowEmoji(), game::Character::EmojiType::GetItem);
    EXPECT_EQ(man->emojiImg->sprite, "Man-item");
    EXPECT_TRUE(man->IsKiss());

    // The item will be destroyed, so its id is kept: looking up an id is still valid when the
    // pointer no longer is.
    const host::ObjectId id = heart->Object().Id();
    // The two runs bracket the end of the kiss: still on after 0.28 s, over by about 0.31 s.
    RunUntil(engine->GetTime().unscaledTime + 0.28);
    EXPECT_TRUE(man->IsKiss());
    RunUntil(engine->GetTime().unscaledTime + 0.03);
    EXPECT_FALSE(man->IsKiss());
    EXPECT_TRUE(man->mouth->TriggerOn());
    EXPECT_TRUE(engine->Find(id));
    // The item outlasts the kiss and is gone by about 0.56 s after the catch.
    RunUntil(engine->GetTime().unscaledTime + 0.25);
    EXPECT_FALSE(engine->Find(id));
    // Two destroy animations, one log line each; the item goes once.
    EXPECT_EQ(TraceCount(R"("ev":"log","text":"in")"), 2);
    EXPECT_EQ(TraceCount(R"("ev":"destroy")"), 1);
    EXPECT_EQ(TraceCount(R"("ev":"collect","character":"Man","item":"Item","kind":"Item_Heart","delta":5)"), 1);
}

TEST_F(CharacterTest, ModeOneUnwantedItemSubtractsAndCanFail) {
    Build(false, 24);
    Frames(1);
    // 4 - 5 would be -1: the score stops at 0 and the level counts as failed.
    gm->SetScore(4.0f);
    auto* saw = AddItem<game::Item_SawBlade>(5);
    women->SetCollectItem(saw);
    EXPECT_EQ(gm->Score(), 0.0f);
    EXPECT_TRUE(gm->IsFailed());
    EXPECT_EQ(women->IsShowEmoji(), game::Character::EmojiType::Hurt);
    EXPECT_TRUE(saw->GetComponent<host::SphereCollider>()->Enabled());  // mode 1 leaves it on
}

// In mode two a caught item loses its collider but keeps moving, where mode one stops the movement
// and leaves the collider on. The scores run 50 + 4 = 54, then 54 - 6 = 48.
TEST_F(CharacterTest, ModeTwoCatchesWantedAndUnwantedItems) {
    Build(true, 100);
    Frames(1);
    gm->SetScore(50.0f);
    auto* good = AddItem<game::Item_Good>(4);
    man->SetCollectItem(good);
    EXPECT_EQ(gm->Score(), 54.0f);
    EXPECT_FALSE(good->GetComponent<host::SphereCollider>()->Enabled());
    EXPECT_TRUE(good->GetComponent<game::ItemMove>()->Enabled());
    EXPECT_FALSE(man->NeedSeparate());
    EXPECT_TRUE(man->mouth->TriggerOn());
    EXPECT_EQ(man->IsShowEmoji(), game::Character::EmojiType::GetMouth);
    EXPECT_FALSE(man->IsCallPending("DelayReKiss"));

    auto* plank = AddItem<game::Item_Plank>(6);
    women->SetCollectItem(plank);
    EXPECT_EQ(gm->Score(), 48.0f);
    // Just the unwanted item asks for a separation and shuts the mouth; the wanted one left both
    // as they were.
    EXPECT_TRUE(women->NeedSeparate());
    EXPECT_FALSE(women->mouth->TriggerOn());
    EXPECT_EQ(women->IsShowEmoji(), game::Character::EmojiType::Hurt);
    EXPECT_TRUE(plank->IsCallPending("DestroySelf"));
}

// Clearing the flag costs nothing. Setting it takes 3 from 2, which stops at 0 and fails the
// level, and the flag reads false again straight after.
TEST_F(CharacterTest, ModeOneMouthContactCostsThreeAndClosesTheMouth) {
    Build(false, 24);
    Frames(1);
    gm->SetScore(2.0f);
    man->SetIsGetMouth(false);
    EXPECT_EQ(gm->Score(), 2.0f);
    man->SetIsGetMouth(true);
    EXPECT_EQ(gm->Score(), 0.0f);
    EXPECT_TRUE(gm->IsFailed());
    EXPECT_FALSE(man->IsGetMouth());
    EXPECT_FALSE(man->mouth->TriggerOn());
    EXPECT_EQ(man->IsShowEmoji(), game::Character::EmojiType::Hurt);
}

// Each increment is worth 0.1 per character. At 60 frames a second half a second holds 30 frames,
// so 2 * 30 * 0.1 = 6. At 200 it holds 100 frames but 50 increments, so the total is 10 and not
// 20.
TEST_F(CharacterTest, ModeTwoContactGrowsTheScoreOncePerFrameUpToAHundredFramesASecond) {
    struct Case {
        int fps;
        int increments;  // per character in half a second
    };
    for (const Case c : {Case{60, 30}, Case{200, 50}}) {
        // Gives each frame rate a fresh level. gtest has already called SetUp once and will call
        // TearDown once more after the loop, so the fixture has to bear two of either in a row.
        SetUp();
        Build(true, 1000);
        const float dt = 1.0f / static_cast<float>(c.fps);
        Frames(1, dt);
        man->SetIsGetMouthInHide(true);
        women->SetIsGetMouthInHide(true);
        Frames(c.fps / 2, dt);
        // The tolerance lets each character be one increment of 0.1 off, as rounding of the frame
        // time may shift the last one.
        EXPECT_NEAR(gm->Score(), 2 * c.increments * 0.1f, 0.21f) << c.fps;
        TearDown();
    }
}

// A contact in mode two doesn't replace an emoji that is already showing: the man keeps GetItem,
// while the woman, who shows none, gets GetMouth.
TEST_F(CharacterTest, ModeTwoContactShowsAnEmojiOnlyWhenNoneShows) {
    Build(true, 100);
    Frames(1);
    man->SetIsShowEmoji(game::Character::EmojiType::GetItem);
    man->SetIsGetMouthInHide(true);
    EXPECT_EQ(man->IsShowEmoji(), game::Character::EmojiType::GetItem);
    women->SetIsGetMouthInHide(true);
    EXPECT_EQ(women->IsShowEmoji(), game::Character::EmojiType::GetMouth);
}

TEST_F(CharacterTest, EmojiShowsForASecondThenClears) {
    Build(false, 24);
    Frames(1);
    auto* scale = man->emojiImg->GetComponent<tween::TweenScale>();
    EXPECT_FALSE(scale->State());
    // Null with nothing showing is a no-op: neither the scale tween nor the timed sequence starts.
    man->SetIsShowEmoji(game::Character::EmojiType::Null);
    EXPECT_FALSE(scale->State());
    EXPECT_FALSE(man->IsSequenceRunning("IEShowEmoji"));
    man->SetIsShowEmoji(game::Character::EmojiType::GetMouth);
    EXPECT_TRUE(scale->State());
    EXPECT_EQ(man->emojiImg->sprite, "Man-kiss");
    // The checks at 0.98 s and about 1.02 s bracket the one second the emoji stays up.
    RunUntil(engine->GetTime().unscaledTime + 0.98);
    EXPECT_TRUE(scale->State());
    RunUntil(engine->GetTime().unscaledTime + 0.04);
    EXPECT_FALSE(scale->State());
    EXPECT_EQ(man->IsShowEmoji(), game::Character::EmojiType::Null);
}

TEST_F(CharacterTest, KissScrubIsClamped) {
    Build(true, 24);
    Frames(1);
    for (auto [in, out] : {std::pair{1.3f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}}) {
        man->SetKissAniPercent(in);
        EXPECT_EQ(man->KissAniPercent(), out) << in;
    }
}

// The stop lies at oriPosX - kissDistance. The man halts at or below it, the woman at or above it.
TEST_F(CharacterTest, ApproachStopRule) {
    Build(true, 24);
    Frames(1);
    struct Case {
        game::Character* c;
        float oriPosX, kissDistance, target;
        bool halted;
    };
    // For the man 2 - 1 = 1, so 1.5 still moves while 1.0 and 0.5 halt. For the woman -2 + 1 = -1,
    // so -1.5 moves. In the last row the stop is -2 - 1 = -3, and -1.99 is already past it.
    const Case cases[] = {
        {man, 2.0f, 1.0f, 1.5f, false},    {man, 2.0f, 1.0f, 1.0f, true},
        {man, 2.0f, 1.0f, 0.5f, true},     {women, -2.0f, -1.0f, -1.5f, false},
        {women, -2.0f, -1.0f, -1.0f, true}, {women, -2.0f, -1.0f, -0.5f, true},
        {women, -2.0f, 1.0f, -1.99f, true},
    };
    for (const Case& c : cases) {
        c.c->oriPosX = c.oriPosX;
        c.c->kissDistance = c.kissDistance;
        // The test never writes kissSpeed itself, so a reading of 0.01 shows that the setter
        // restored it from oriKissSpeed.
        c.c->oriKissSpeed = 0.01f;
        c.c->SetTargetKissMoveX(c.target);
        EXPECT_EQ(c.c->kissSpeed, c.halted ? 0.0f : 0.01f) << c.c->Object().Name() << " " << c.target;
        // The target is stored as given even when it halts the approach; it isn't pulled back to
        // the stop.
        EXPECT_EQ(c.c->TargetKissMoveX(), c.target);
    }
}

}  // namespace
}  // namespace gametest
