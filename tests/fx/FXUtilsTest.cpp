// FXUtils: playing switches parts and emission together, only on a change; the timed stop with
// its delayed removal and the timed start; PlayOnce.

#include <gtest/gtest.h>

#include "app/Runner.h"
#include "fx/FXUtils.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/particles/ParticleSystem.h"

namespace {

// An effect with two parts and one emitter (with an emitter below it), all active and emitting.
class FXUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        host::SetLogQuiet(true);
        effect = engine.CreateObject("Effect");
        partA = engine.CreateObject("PartA");
        partB = engine.CreateObject("PartB");
        sparks = engine.CreateObject("Sparks")->AddComponent<host::ParticleSystem>();
        innerSparks = engine.CreateObject("Inner", &sparks->Object())->AddComponent<host::ParticleSystem>();
        utils = effect->AddComponent<fx::FXUtils>();
        utils->sceneObjects = {partA, partB};
        utils->particleSystems = {sparks};
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(0.25f);
    }
    // Both parts active and the emitter emitting, or neither.
    bool Showing(bool on) const {
        return partA->ActiveSelf() == on && partB->ActiveSelf() == on && sparks->EmissionEnabled() == on;
    }

    host::Engine engine;
    host::GameObject* effect = nullptr;
    host::GameObject* partA = nullptr;
    host::GameObject* partB = nullptr;
    host::ParticleSystem* sparks = nullptr;
    host::ParticleSystem* innerSparks = nullptr;
    fx::FXUtils* utils = nullptr;
};

TEST_F(FXUtilsTest, AutoDestroyStopsOnTheFrameItsTimeIsReachedAndRemovesAfterTheDelay) {
    utils->enableAutoDestroy = true;
    utils->autoDestroyTime = 2.0f;
    utils->autoDestroyDelay = 0.5f;
    const host::ObjectId id = effect->Id();
    Frames(7);
    EXPECT_TRUE(Showing(true));
    Frames(1);  // 2 s
    EXPECT_TRUE(Showing(false));
    EXPECT_TRUE(sparks->IsPlaying());  // emission off neither stops nor clears the emitter
    EXPECT_FALSE(utils->enableAutoDestroy);

    // Stopped once: playing again is not undone on the next frames.
    utils->SetIsPlaying(true);
    Frames(1);
    EXPECT_TRUE(Showing(true));
    EXPECT_TRUE(engine.Find(id));
    Frames(1);  // 0.5 s after the stop
    EXPECT_FALSE(engine.Find(id));
}

TEST_F(FXUtilsTest, TimersThatAreZeroOrFindTheStateReachedDoNothing) {
    utils->enableAutoDestroy = true;  // time 0: never
    utils->enableAutoEnable = true;
    utils->autoEnableTime = 1.0f;  // already playing: nothing to start
    partA->SetActive(false);
    Frames(40);
    EXPECT_TRUE(engine.Find(effect->Id()));
    EXPECT_FALSE(partA->ActiveSelf());
    EXPECT_TRUE(partB->ActiveSelf());
    EXPECT_FALSE(utils->enableAutoEnable);
    EXPECT_TRUE(utils->enableAutoDestroy);
}

TEST_F(FXUtilsTest, AutoEnableStartsAStoppedEffectAtItsTime) {
    utils->SetIsPlaying(false);
    utils->enableAutoEnable = true;
    utils->autoEnableTime = 1.0f;
    Frames(3);
    EXPECT_TRUE(Showing(false));
    Frames(1);
    EXPECT_TRUE(Showing(true));
    EXPECT_FALSE(utils->enableAutoEnable);
}

TEST_F(FXUtilsTest, IsPlayingActsOnlyOnAChangeAndTheAuthoredStateIsNotApplied) {
    utils->isPlaying = false;  // as authored: the parts stay as they are
    Frames(3);
    EXPECT_TRUE(Showing(true));

    utils->SetIsPlaying(true);
    utils->SetIsPlaying(false);
    EXPECT_TRUE(Showing(false));
    partA->SetActive(true);
    sparks->SetEmissionEnabled(true);
    utils->SetIsPlaying(false);
    EXPECT_TRUE(partA->ActiveSelf());
    EXPECT_TRUE(sparks->EmissionEnabled());
    EXPECT_FALSE(partB->ActiveSelf());
    host::OpValue playing;
    ASSERT_TRUE(host::CallOperation(*utils, "IsPlaying", {}, &playing));
    EXPECT_EQ(playing, host::OpValue(false));
}

TEST_F(FXUtilsTest, PlayOncePlaysEveryEmitterWithTheOnesBelowIt) {
    sparks->Stop();
    ASSERT_FALSE(sparks->IsPlaying() || innerSparks->IsPlaying());
    ASSERT_TRUE(host::CallOperation(*utils, "PlayOnce", {}));
    EXPECT_TRUE(sparks->IsPlaying());
    EXPECT_TRUE(innerSparks->IsPlaying());
}

}  // namespace
