// The level controller: score clamp and the end flags, the go-to-bed finale, the hide callback.

#include "tests/game/LevelFixture.h"

#include "host/TweenShortcuts.h"

namespace gametest {
namespace {

using GameManagerTest = LevelFixture;

// No frame runs in this test, so the clamp and the failed flag must both take effect inside
// SetScore itself. With a target of 24, mode one turns -5 into 0 and fails, while mode two turns
// -1 into 0 and plays on.
TEST_F(GameManagerTest, ScoreIsClampedAndZeroFailsOnlyModeOne) {
    struct Case {
        bool mode2;
        float set;
        float stored;
        bool failed;
    };
    const Case cases[] = {
        {false, 30.0f, 24.0f, false}, {false, 7.5f, 7.5f, false}, {false, -5.0f, 0.0f, true},
        {false, 0.0f, 0.0f, true},    {true, -1.0f, 0.0f, false}, {true, 0.0f, 0.0f, false},
        {true, 99.0f, 24.0f, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh engine, because a raised flag would carry over to the next case.
        // The fixture's own TearDown afterwards finds the engine already reset, which does no
        // harm.
        SetUp();
        Build(c.mode2, 24);
        gm->SetScore(c.set);
        EXPECT_EQ(gm->Score(), c.stored) << c.mode2 << " " << c.set;
        EXPECT_EQ(gm->IsFailed(), c.failed) << c.mode2 << " " << c.set;
        TearDown();
    }
}

TEST_F(GameManagerTest, ModeOneStartsAtTwelveAndFailsOnceAtZero) {
    Build(false, 24);
    Frames(1);
    EXPECT_EQ(gm->Score(), 12.0f);
    EXPECT_TRUE(spawner->Enabled());

    gm->SetScore(-5.0f);
    // The second zero must not raise the flag again, hence the count of one below.
    gm->SetScore(0.0f);
    EXPECT_TRUE(gm->IsFailed());
    EXPECT_FALSE(spawner->Enabled());
    EXPECT_EQ(TraceCount(R"("ev":"flag","name":"IsFailed")"), 0);  // written at the end of the frame
    Frames(2);
    EXPECT_EQ(TraceCount(R"("ev":"flag","name":"IsFailed")"), 1);
    EXPECT_EQ(TraceCount(R"("ev":"page","name":"PageFailed","step":"in")"), 1);
    EXPECT_EQ(TraceCount(R"("ev":"page","name":"PageGame","step":"out")"), 1);
    EXPECT_TRUE(pageFailed->State());
    EXPECT_FALSE(pageGame->State());
    EXPECT_FALSE(gm->IsSuccess());
}

TEST_F(GameManagerTest, StartScoreIsClampedToASmallTarget) {
    Build(false, 10);
    Frames(1);
    // The usual start of 12 is cut to the target of 10. That fills the bar, so success follows
    // without any call from the test.
    EXPECT_EQ(gm->Score(), 10.0f);
    RunUntil(3.0);
    EXPECT_TRUE(gm->IsSuccess());
    EXPECT_TRUE(pageSucceeded->State());
}

TEST_F(GameManagerTest, SuccessRunsOnceAndAFailureAfterItStillShows) {
    Build(false, 24);
    Frames(1);
    gm->SetIsSuccess(true);
    gm->SetIsSuccess(true);
    Frames(2);
    EXPECT_EQ(TraceCount(R"("name":"PageSucceeded","step":"in")"), 1);
    // Success does not block a later failure: both flags end up true and each page comes in once.
    gm->SetScore(0.0f);
    Frames(2);
    EXPECT_TRUE(gm->IsSuccess());
    EXPECT_TRUE(gm->IsFailed());
    EXPECT_EQ(TraceCount(R"("name":"PageFailed","step":"in")"), 1);
}

TEST_F(GameManagerTest, GoToBedRunsOnceOnTheFirstTrueWithItsTimings) {
    Build(true, 24);
    Frames(1);
    // Build gave the bed scale 2, and the first frame hides it at 0 until the finale.
    EXPECT_EQ(bedObject->LocalScale(), host::Vec3(0.0f));
    EXPECT_EQ(gm->Score(), 0.0f);

    // Passing false must not use up the single run of the sequence.
    gm->SetIsGoToBed(false);
    EXPECT_TRUE(track->ActiveSelf());
    // The call comes between frames, so the sequence's clock starts exactly here, with no frame to
    // subtract.
    const double start = engine->GetTime().unscaledTime;
    gm->SetIsGoToBed(true);
    gm->SetIsGoToBed(true);
    EXPECT_FALSE(track->ActiveSelf());
    EXPECT_FALSE(man->mouth->TriggerOn());
    EXPECT_FALSE(women->mouth->TriggerOn());

    RunUntil(start + 1.0);
    // The bed grows past its size to 3, then settles at its built scale of 2 by 1.8 s.
    EXPECT_NEAR(bedObject->LocalScale().x, 3.0f, 1e-4);
    EXPECT_FALSE(pageSucceeded->State());
    RunUntil(start + 1.8);
    EXPECT_NEAR(bedObject->LocalScale().x, 2.0f, 1e-4);
    Frames(1);  // the page's in step runs on the frame after it is called in
    EXPECT_TRUE(pageSucceeded->State());
    // The finale shows the success page without raising IsSuccess, and the spawner stays on.
    EXPECT_FALSE(gm->IsSuccess());
    EXPECT_TRUE(spawner->Enabled());
    RunUntil(start + 3.6);
    EXPECT_LT(area->LocalEulerAngles().x, 79.5f);
    // The extra millisecond forces one frame beyond 3.8 s, so the tilt has surely finished.
    RunUntil(start + 3.8 + 1e-3);
    EXPECT_NEAR(area->LocalEulerAngles().x, 80.0f, 1e-3);
    EXPECT_EQ(TraceCount(R"("ev":"goToBed","step":"tilted")"), 1);
    EXPECT_EQ(TraceCount(R"("ev":"flag","name":"IsGoToBed")"), 1);
}

TEST_F(GameManagerTest, HideCallbackStopsAndRestoresScaledTime) {
    Build(true, 24);
    Frames(1);
    // False means hidden. Frames still run, but scaled time stands still.
    gm->OnHideStage(false);
    Frames(1);
    EXPECT_EQ(engine->GetTime().deltaTime, 0.0f);
    gm->OnHideStage(true);
    Frames(1);
    EXPECT_FLOAT_EQ(engine->GetTime().deltaTime, kFrame);
}

}  // namespace
}  // namespace gametest
