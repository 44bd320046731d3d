// The levels' physical effects, played headless and read from the trace: the couple falls into
// ragdoll when level 1 is lost (accessories coming off and landing on the stage), a caught bomb
// blows the props on the stage away, and restarting brings the couple back animated.

#include <filesystem>
#include <string>

#include "game/BornItemManager.h"
#include "host/AssetDatabase.h"
#include "host/ObjectTemplate.h"
#include "host/anim/Animator.h"
#include "tests/game/LevelSession.h"
#include "tests/game/Players.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

class EffectsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/smooch-effects-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(EffectsSceneTest, LosingLevelOneDropsTheCoupleIntoRagdollAndTheirAccessoriesComeOff) {
    LevelSession s(dir, 0, "1 call GameManager SetScore 0\n5 click ButtonRestart\n");
    s.RunUntil(4.0);
    for (const char* model : {"ManModel", "WomenModel"}) {
        auto on = s.Find("ragdoll", std::string("\"object\":\"") + model + "\",\"on\":true");
        ASSERT_TRUE(on) << model;
        EXPECT_GT(on->t, 1.0);
    }
    EXPECT_TRUE(s.Find("detach", R"("object":"Hat")"));
    EXPECT_TRUE(s.Find("detach", R"("object":"Bow")"));
    // The hat's loose copy falls and comes to rest on the stage or the floor, not below it.
    host::GameObject* hat = nullptr;
    for (host::ObjectId id : s.Engine().RootObjects())
        if (host::GameObject* o = s.Engine().Find(id); o && o->Name() == "Hat") hat = o;
    ASSERT_TRUE(hat);
    EXPECT_LT(hat->Position().y, 0.6f);
    EXPECT_GT(hat->Position().y, -0.15f);

    s.RunUntil(6.0);
    host::GameObject* model = s.Engine().FindObject("ManModel");
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->GetComponent<host::Animator>()->Enabled());
}

TEST_F(EffectsSceneTest, ACaughtBombBlowsThePropsAway) {
    LevelSession s(dir, 0, "");
    std::string error;
    auto bomb = s.Engine().Assets().LoadTemplate("templates/items/bomb.json", error);
    ASSERT_TRUE(bomb) << error;
    game::BornItemManager::Instance()->itemList = {bomb};
    host::GameObject* ball = s.Engine().FindObject("Ball");
    ASSERT_TRUE(ball);
    const host::Vec3 before = ball->Position();
    s.SetPlayer(SpoilerPlayer());
    while (!s.Find("explode") && s.Engine().GetTime().unscaledTime < 20.0)
        s.RunUntil(s.Engine().GetTime().unscaledTime + 0.25);
    auto explode = s.Find("explode");
    ASSERT_TRUE(explode);
    EXPECT_GE(Field(*explode, "bodies"), 1.0);
    s.RunUntil(explode->t + 0.5);
    EXPECT_GT(glm::length(ball->Position() - before), 0.1f);
}

}  // namespace
}  // namespace gametest
