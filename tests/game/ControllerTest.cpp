// The player controllers: the tap latch and the two hold controllers.

#include "tests/game/LevelFixture.h"

#include "game/PlayerController.h"
#include "game/PlayerController_Hide.h"
#include "game/TestController.h"
#include "game/TestController_Hide.h"

namespace gametest {
namespace {

class ControllerTest : public LevelFixture {
protected:
    // A frame runs after the press and another after the release, so a controller that samples
    // input once a frame sees both edges.
    void Tap() {
        Press();
        Frames(1);
        Release();
        Frames(1);
    }
};

// A tap counts when neither character is kissing any more. With one of them still busy it is
// dropped, not kept for later.
TEST_F(ControllerTest, TapLatchStartsOneKissAtATime) {
    Build(false, 24);
    auto* tap = engine->FindObject("GameManager")->AddComponent<game::PlayerController>();
    tap->leftChara = man;
    tap->rightChara = women;
    Frames(1);
    Tap();
    EXPECT_TRUE(man->IsKiss());
    EXPECT_TRUE(women->IsKiss());
    man->SetIsKiss(false);
    Tap();  // the woman still kisses: ignored
    EXPECT_FALSE(man->IsKiss());
    women->SetIsKiss(false);
    Tap();
    EXPECT_TRUE(man->IsKiss());
    EXPECT_TRUE(women->IsKiss());
}

TEST_F(ControllerTest, TestControllerIgnoresTapsAfterSuccess) {
    Build(false, 24);
    auto* tap = engine->FindObject("GameManager")->AddComponent<game::TestController>();
    tap->man = man;
    tap->women = women;
    Frames(1);
    gm->SetIsSuccess(true);
    Tap();
    EXPECT_FALSE(man->IsKiss());
    EXPECT_FALSE(tap->IsKissNow());
}

// Adds the eased hold controller to a mode-two level. The frame at the end of SetUpHold runs
// before any press, so the frame counts in the tests start at the press.
class EasedHoldTest : public ControllerTest {
protected:
    void SetUpHold() {
        Build(true, 1000);
        hold = engine->FindObject("GameManager")->AddComponent<game::TestController_Hide>();
        hold->leftChara = man;
        hold->rightChara = women;
        Frames(1);
    }
    game::TestController_Hide* hold = nullptr;
};

// The speed gains 0.01 a frame: 0.01 after the first, 0.55 after 55 and the cap of 0.56 after 56.
// The kiss percentage follows it, closing a sixth of the gap each frame.
TEST_F(EasedHoldTest, HoldingRisesToTheCapWithEasing) {
    SetUpHold();
    Press();
    Frames(1);
    EXPECT_FLOAT_EQ(hold->TempSpeed(), 0.01f);
    // A sixth of the way at 60 frames per second.
    EXPECT_NEAR(man->KissAniPercent(), 0.01f / 6.0f, 1e-6);
    EXPECT_TRUE(man->IsKissHide());
    Frames(54);
    EXPECT_LT(hold->TempSpeed(), 0.56f);
    Frames(1);
    EXPECT_FLOAT_EQ(hold->TempSpeed(), 0.56f);
    // After 60 more frames at the cap about (5/6)^60 of the gap is left, far inside the tolerance.
    Frames(60);
    EXPECT_FLOAT_EQ(hold->TempSpeed(), 0.56f);
    EXPECT_NEAR(women->KissAniPercent(), 0.56f, 0.01f);
}

// The fall is 0.005 a frame, so from 0.56 it reads 0.555 after one frame, 0.005 after 111 and 0
// after 112. The contact flag and tempTime are cleared on the first frame, but the mouth opens
// again when the speed reaches 0.
TEST_F(EasedHoldTest, ReleaseFallsAtHalfRateAndReopensTheMouths) {
    SetUpHold();
    Press();
    Frames(120);
    man->SetIsGetMouthInHide(true);
    man->tempTime = 0.005f;
    man->SetMouthOn(false);
    Release();
    Frames(1);
    EXPECT_FALSE(man->IsKissHide());
    EXPECT_FALSE(man->IsGetMouthInHide());
    EXPECT_EQ(man->tempTime, 0.0f);
    EXPECT_NEAR(hold->TempSpeed(), 0.555f, 1e-5);
    Frames(110);
    EXPECT_GT(hold->TempSpeed(), 0.0f);
    EXPECT_FALSE(man->mouth->TriggerOn());
    Frames(1);
    EXPECT_EQ(hold->TempSpeed(), 0.0f);
    EXPECT_TRUE(man->mouth->TriggerOn());
}

// 20 frames give 0.2, and the separation then takes off 0.005 a frame although the button is down:
// 0.195, then 0.005 after 38 more, then 0. Reaching 0 clears the request, so the next frame rises
// again.
TEST_F(EasedHoldTest, SeparationForcesTheFallWhileHeldThenTheHoldResumes) {
    SetUpHold();
    Press();
    Frames(20);
    women->SetNeedSeparate(true);
    Frames(1);
    EXPECT_NEAR(hold->TempSpeed(), 0.195f, 1e-5);
    EXPECT_FALSE(man->IsKissHide());
    Frames(38);
    EXPECT_GT(hold->TempSpeed(), 0.0f);
    Frames(1);
    EXPECT_EQ(hold->TempSpeed(), 0.0f);
    EXPECT_FALSE(women->NeedSeparate());
    Frames(1);
    EXPECT_FLOAT_EQ(hold->TempSpeed(), 0.01f);
    EXPECT_TRUE(man->IsKissHide());
}

// Once the flag is set, the release has no effect either: the percentage and the hold state stay
// as they were.
TEST_F(EasedHoldTest, FrozenOnceGoToBedStarted) {
    SetUpHold();
    Press();
    Frames(10);
    const float before = man->KissAniPercent();
    gm->SetIsGoToBed(true);
    Frames(5);
    Release();
    Frames(5);
    EXPECT_EQ(man->KissAniPercent(), before);
    EXPECT_TRUE(man->IsKissHide());
}

// The easing share is ten times the frame time: 1/6 at 1/60 s and the whole gap at 0.1 s.
TEST_F(EasedHoldTest, LongFramesJumpToTheTarget) {
    SetUpHold();
    Press();
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(man->KissAniPercent(), 0.01f);
}

// Targets start at -1 and 1 and move 0.1 a frame, to 1.3 out after three. The man's stop is -1 -
// 0.45 = -1.45, first passed at -1.5, where his speed drops to 0.
TEST_F(ControllerTest, SimpleHoldMovesTargetsAndASeparationResetsEveryFrame) {
    Build(true, 1000);
    auto* hold = engine->FindObject("GameManager")->AddComponent<game::PlayerController_Hide>();
    hold->leftChara = man;
    hold->rightChara = women;
    man->kissSpeed = 0.1f;
    man->kissDistance = 0.45f;
    women->kissSpeed = 0.1f;
    women->kissDistance = -0.45f;
    Frames(1);
    Press();
    Frames(3);
    EXPECT_NEAR(man->TargetKissMoveX(), -1.3f, 1e-5);
    EXPECT_NEAR(women->TargetKissMoveX(), 1.3f, 1e-5);
    EXPECT_TRUE(man->IsKissHide());
    Frames(5);  // both halt at their stops
    EXPECT_EQ(man->kissSpeed, 0.0f);
    EXPECT_NEAR(man->TargetKissMoveX(), -1.5f, 1e-5);

    man->SetNeedSeparate(true);
    Frames(1);
    EXPECT_FALSE(man->IsKissHide());
    EXPECT_EQ(man->TargetKissMoveX(), -1.0f);
    // The reset also restores the speed that the stop had zeroed. Unlike the eased controller,
    // this one leaves the request set, so the target goes back to -1 on the next frame too.
    EXPECT_EQ(man->kissSpeed, 0.1f);
    Frames(1);
    EXPECT_EQ(man->TargetKissMoveX(), -1.0f);
    EXPECT_TRUE(man->NeedSeparate());
}

}  // namespace
}  // namespace gametest
