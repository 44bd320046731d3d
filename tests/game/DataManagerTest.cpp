// The data service made from its resource, and the level controller's social SDK start-up.

#include "tests/game/LevelFixture.h"

#include <cstdlib>

#include "game/DataManager.h"

namespace gametest {
namespace {

using DataManagerTest = LevelFixture;

// Instance() builds the service on first use and returns the same one until it is destroyed. The
// ids are compared, not the pointers, as a new object may reuse the old address.
TEST_F(DataManagerTest, MadeOnceFromItsResourceAndKeptAcrossUses) {
    game::DataManager* first = game::DataManager::Instance();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Object().SurvivesSceneLoad());
    EXPECT_EQ(game::DataManager::Instance(), first);
    EXPECT_TRUE(game::DataManager::GetTemplateCategory());
    EXPECT_TRUE(game::DataManager::GetGlobalData());
    const host::ObjectId firstId = first->Object().Id();
    engine->Destroy(&first->Object());
    // Lets the destruction finish, so the next Instance() call has to build a new service.
    Frames(1);
    game::DataManager* second = game::DataManager::Instance();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->Object().Id() == firstId);
}

TEST_F(DataManagerTest, SocialSdkThatFailsToInitialiseOnlyLogs) {
    // Set before Build, since the SDK starts with the level, and unset afterwards so that later
    // tests in this process aren't affected.
    setenv("SMOOCH_SOCIAL_SDK_FAIL", "1", 1);
    Build(false, 24);
    Frames(3);
    unsetenv("SMOOCH_SOCIAL_SDK_FAIL");
    EXPECT_EQ(TraceCount(R"("ev":"log","text":"social SDK failed to initialise")"), 1);
    EXPECT_EQ(TraceCount(R"("action":"activate_app")"), 0);
    // The level still starts normally, at half of 24.
    EXPECT_EQ(gm->Score(), 12.0f);
}

TEST_F(DataManagerTest, SocialSdkAnnouncesActivationOncePerLevel) {
    Build(false, 24);
    Frames(2);
    EXPECT_EQ(TraceCount(R"("action":"activate_app")"), 1);
    // A second controller finds the SDK initialised and announces at once.
    engine->CreateObject("Second")->AddComponent<game::GameManager>();
    Frames(1);
    EXPECT_EQ(TraceCount(R"("action":"activate_app")"), 2);
}

}  // namespace
}  // namespace gametest
