// The Animator on objects built in code, driven frame by frame: transitions, Play, speed, layer
// weights and animation events.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Reflection.h"
#include "host/anim/Animator.h"
#include "host/anim/AnimatorController.h"
#include "host/anim/Register.h"

namespace {

host::EngineConfig TestConfig() {
    host::EngineConfig config;
    config.assetsRoot = SMOOCH_ANIM_TEST_DATA_DIR;
    return config;
}

// Counts the "Ping" animation events it receives.
class PingCounter : public host::Component {
public:
    int pings = 0;
    void Ping() { ++pings; }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RegisterAnimationTypes(host::TypeRegistry::Global());
        host::TypeRegistry::Global().Add<PingCounter>("AnimTestPingCounter").Op("Ping", &PingCounter::Ping);
        host::SetLogQuiet(true);
        std::string error;
        auto controller = std::dynamic_pointer_cast<host::AnimatorController>(
            engine.Assets().LoadAsset("data/probe.json", error));
        ASSERT_TRUE(controller) << error;
        host::Engine::HookBatch batch(engine);
        man = engine.CreateObject("Man");
        arm = engine.CreateObject("Arm", man);
        animator = man->AddComponent<host::Animator>();
        animator->controller = controller;
        counter = man->AddComponent<PingCounter>();
        armCounter = arm->AddComponent<PingCounter>();
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    float ArmYaw() const { return host::EulerFromQuat(arm->LocalRotation()).y; }

    host::Engine engine{TestConfig()};
    host::GameObject* man = nullptr;
    host::GameObject* arm = nullptr;
    host::Animator* animator = nullptr;
    PingCounter* counter = nullptr;
    PingCounter* armCounter = nullptr;
};

TEST_F(AnimatorTest, BoolTransitionCutsAndExitTimeCrossfades) {
    arm->SetLocalPosition({0.0f, 0.0f, 7.0f});
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Rest");
    animator->SetBool("Go", true);
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Ramp") << "a condition-only transition fires at once";
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 2.5f);
    Frames(1);  // Ramp reaches its exit time 0.5 and starts a 0.5 s crossfade to Lift
    EXPECT_EQ(animator->GetCurrentStateName(0), "Lift");
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 5.0f);
    Frames(1);  // half-way: Ramp at 0.75 s (x 7.5) fading out, Lift at 0.25 s (y 0.5) fading in
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 3.75f);
    EXPECT_FLOAT_EQ(arm->LocalPosition().y, 0.25f);
    EXPECT_EQ(counter->pings, 0);
    Frames(1);  // the fade ends; x is no longer animated and goes back to its rest value
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(arm->LocalPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(arm->LocalPosition().z, 7.0f) << "an axis no clip animates is left alone";
    EXPECT_EQ(counter->pings, 1) << "the state faded out still fires the event at its end";

    animator->SetFloat("Level", 0.8f);
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Rest") << "any-state transition on float greater";
    EXPECT_FLOAT_EQ(arm->LocalPosition().y, 0.0f);
}

// Each of the two states of a crossfade may animate what the other leaves alone: the one fading
// out turns the arm, the one fading in lifts it, and each part eases to or from the rest pose.
TEST_F(AnimatorTest, ACrossfadeEasesWhatOnlyOneOfItsStatesAnimates) {
    animator->Play("Spin", 0, 0.25f);
    Frames(1);
    EXPECT_NEAR(ArmYaw(), 22.5f, 1e-3f);
    animator->SetBool("Go", true);
    Frames(1);  // Spin at 0.5 s starts fading out into Lift
    EXPECT_EQ(animator->GetCurrentStateName(0), "Lift");
    EXPECT_NEAR(ArmYaw(), 45.0f, 1e-3f);
    Frames(1);  // half-way: Spin at 0.75 s (67.5 degrees), Lift at 0.25 s (y 0.5)
    EXPECT_NEAR(ArmYaw(), 33.75f, 1e-3f);
    EXPECT_FLOAT_EQ(arm->LocalPosition().y, 0.25f);
    Frames(1);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_NEAR(ArmYaw(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(arm->LocalPosition().y, 1.0f);
}

TEST_F(AnimatorTest, PlayJumpsToANormalisedTimeAndAdvancesFromTheNextFrame) {
    animator->Play("Base.Lift", 0, 0.25f);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Lift");
    Frames(1);
    EXPECT_FLOAT_EQ(arm->LocalPosition().y, 1.0f) << "0.25 of a 2 s clip rising to 4";
    EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(0), 0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(arm->LocalPosition().y, 1.5f);

    animator->Play("Ramp", -1, 0.9f);
    Frames(1);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 9.0f);
    animator->Play("Ramp", 0, 0.2f);  // scrub back: skipped time fires nothing
    Frames(1);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 2.0f);
    animator->Play("Ramp");  // already playing: it goes on from its time
    Frames(1);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 4.5f);
    EXPECT_EQ(counter->pings, 0);

    animator->Play("Nope");
    animator->Play("Lift", 5);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Ramp") << "unknown names change nothing";
}

// A key keeps what it found only for the controller it found it in: the same key on an animator
// of another controller, or after a controller change, finds its name there (at another index,
// or nowhere) and never sets what the old index stood for.
TEST_F(AnimatorTest, KeysFindTheirNamesAgainInEachControllerTheyMeet) {
    std::string error;
    auto couple = std::dynamic_pointer_cast<host::AnimatorController>(engine.Assets().LoadAsset("data/couple.json", error));
    ASSERT_TRUE(couple) << error;
    host::Animator* other = nullptr;
    {
        host::Engine::HookBatch batch(engine);
        other = engine.CreateObject("Woman")->AddComponent<host::Animator>();
        other->controller = couple;
    }
    host::Animator::ParameterKey level{"Level"};        // probe's second parameter
    host::Animator::ParameterKey hug{"HugAniPercent"};  // the couple's third
    host::Animator::StateKey lift{"Base.Lift"};
    host::Animator::StateKey kiss{"Kiss Layer.Kiss"};

    animator->SetFloat(level, 0.8f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Level"), 0.8f);
    other->SetFloat(level, 0.3f);  // no such parameter there
    other->SetFloat(hug, 0.6f);
    EXPECT_FLOAT_EQ(other->GetFloat("HugAniPercent"), 0.6f);
    EXPECT_FALSE(other->GetBool("IsHug"));
    animator->SetFloat(level, 0.2f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Level"), 0.2f);
    animator->SetBool(level, true);  // a float, not a bool: ignored
    animator->SetFloat(hug, 0.5f);   // unknown here
    EXPECT_FLOAT_EQ(animator->GetFloat("Level"), 0.2f);

    animator->Play(lift, 0, 0.25f);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Lift");
    Frames(1);
    EXPECT_FLOAT_EQ(arm->LocalPosition().y, 1.0f);
    other->Play(lift);
    other->Play(kiss, 2, 0.5f);  // on another layer: unknown there
    EXPECT_EQ(other->GetCurrentStateName(0), "Idle");
    EXPECT_EQ(other->GetCurrentStateName(2), "Empty");
    other->Play(kiss, 1, 0.5f);
    EXPECT_EQ(other->GetCurrentStateName(1), "Kiss");
    EXPECT_FLOAT_EQ(other->GetCurrentNormalizedTime(1), 0.5f);

    animator->controller = couple;
    animator->SetFloat(hug, 0.4f);
    animator->SetFloat(level, 0.9f);
    EXPECT_FLOAT_EQ(animator->GetFloat("HugAniPercent"), 0.4f);
    animator->Play(lift, 0);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorTest, SpeedZeroFreezesThePoseAndTheEvents) {
    animator->Play("Spin");
    Frames(2);
    const float yaw = ArmYaw();
    EXPECT_NEAR(yaw, 22.5f, 1e-3f);
    animator->speed = 0.0f;
    Frames(8);
    EXPECT_NEAR(ArmYaw(), yaw, 1e-4f);
    EXPECT_EQ(counter->pings, 0);
    animator->speed = 1.0f;
    Frames(3);
    EXPECT_EQ(counter->pings, 1);
    EXPECT_NEAR(ArmYaw(), 0.0f, 1e-3f) << "a 1 s loop at 1.0 s is back at its start";

    animator->SetEnabled(false);
    Frames(1);
    EXPECT_NEAR(ArmYaw(), 0.0f, 1e-3f) << "a disabled animator writes nothing";
    EXPECT_EQ(counter->pings, 1);
}

TEST_F(AnimatorTest, AnOverrideLayerBlendsByItsWeight) {
    struct Case {
        float weight, expectedWeight, x;
    };
    // The base layer's Lift animates y only; the override layer pushes x to 100 over x's rest 0.
    const Case cases[] = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 50.0f}, {1.0f, 1.0f, 100.0f}, {3.0f, 1.0f, 100.0f}};
    for (const Case& c : cases) {
        animator->SetLayerWeight(1, c.weight);
        EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), c.expectedWeight);
        animator->Play("Lift", 0, 0.5f);
        Frames(1);
        EXPECT_FLOAT_EQ(arm->LocalPosition().x, c.x) << "weight " << c.weight;
        EXPECT_FLOAT_EQ(arm->LocalPosition().y, 2.0f) << "what the override leaves alone comes from below";
    }
    // Rotations blend as rotations: half-way between Spin's 45 and the override's 90 degrees.
    animator->SetLayerWeight(1, 0.5f);
    animator->Play("Spin", 0, 0.5f);
    Frames(1);
    EXPECT_NEAR(ArmYaw(), 67.5f, 1e-3f);
}

TEST_F(AnimatorTest, AnEventAtTheEndOfALoopFiresOncePerLoopOnTheAnimatorsObject) {
    animator->Play("Spin");
    // The frame of Play shows time 0; then 3 s in frames that do not sum to it exactly.
    for (int i = 0; i < 181; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(counter->pings, 3);
    Frames(4);
    EXPECT_EQ(counter->pings, 4);
    Frames(1, 2.5f);  // one long frame passes the ends at 5 and 6
    EXPECT_EQ(counter->pings, 6);
    EXPECT_EQ(armCounter->pings, 0) << "components below the animator's object get no events";

    auto* second = man->AddComponent<PingCounter>();
    Frames(4);
    EXPECT_EQ(second->pings, 1) << "every component of the object that has the operation";
    EXPECT_EQ(counter->pings, 7);
}

}  // namespace
