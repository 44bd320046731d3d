// Items and the spawner: first-spawn timing, pop-in sizes, travel, the contact volume, the
// mouth trigger's hand-off and mouth contacts.

#include "tests/game/LevelFixture.h"

#include "host/AssetDatabase.h"
#include "host/ObjectTemplate.h"
#include "host/particles/Cloth.h"

namespace gametest {
namespace {

class ItemTest : public LevelFixture {
protected:
    host::TemplateRef Template(const std::string& path) {
        std::string error;
        auto plan = engine->Assets().LoadTemplate(path, error);
        EXPECT_TRUE(plan) << error;
        return plan;
    }
    // Frames at which something was spawned, up to `seconds`.
    std::vector<int64_t> SpawnFrames(float bornTime, double seconds) {
        Build(false, 100);
        spawner->bornTime = bornTime;
        spawner->bornArea = engine->CreateObject("BornArea");
        spawner->itemList = {Template("templates/items/heart.json")};
        std::vector<int64_t> frames;
        host::ObjectId newest;  // items that left the track are gone: watch the newest child
        while (engine->GetTime().unscaledTime + 1e-6 < seconds) {
            Frames(1);
            const auto& children = spawner->bornArea->Children();
            if (!children.empty() && !(children.back() == newest)) {
                newest = children.back();
                frames.push_back(engine->GetTime().frameCount);
            }
        }
        return frames;
    }
};

TEST_F(ItemTest, FirstSpawnComesBornTimeLessThreeSecondsAfterTheStart) {
    EXPECT_EQ(SpawnFrames(2.0f, 6.5), (std::vector<int64_t>{1, 121, 241, 361}));
    TearDown();
    SetUp();
    // 5 s: the first after about 2 s (3 s are counted at the start), then every 5 s.
    EXPECT_EQ(SpawnFrames(5.0f, 13.0), (std::vector<int64_t>{120, 420, 720}));
}

TEST_F(ItemTest, PopInOvershootsThenRestsAndTheItemTravelsHalfASecondLater) {
    Build(false, 100);
    spawner->bornArea = engine->CreateObject("BornArea");
    spawner->bornArea->SetPosition({0.0f, 5.0f, 0.0f});
    spawner->itemList = {Template("templates/items/gem.json")};
    spawner->bornTime = 0.0f;  // one spawn on the first tick, then switch off
    Frames(1);
    spawner->SetEnabled(false);
    ASSERT_EQ(spawner->bornArea->ChildCount(), 1u);
    host::GameObject* gem = engine->Find(spawner->bornArea->Children()[0]);
    auto* item = gem->GetComponent<game::Item>();
    const float s = item->OriScale().x;
    EXPECT_FALSE(gem->GetComponentInChildren<host::Cloth>(true)->Enabled());
    Frames(17);  // 0.3 s after the spawn frame began
    EXPECT_NEAR(gem->LocalScale().x, 1.2f * s, 1e-5);
    Frames(12);
    EXPECT_TRUE(item->isShow);
    const float f = item->LastTempScale();
    EXPECT_GE(f, 0.1f);
    EXPECT_LE(f, 1.0f);
    EXPECT_NEAR(gem->LocalScale().x, s / 1.2f * f, 1e-5);
    EXPECT_TRUE(gem->GetComponentInChildren<host::Cloth>(true)->Enabled());

    const float y = gem->Position().y;
    Frames(30);
    EXPECT_EQ(gem->Position().y, y);  // resting
    Frames(1);
    EXPECT_NEAR(gem->Position().y, y - 0.012f, 1e-5);  // the authored step per frame
    Frames(10);
    EXPECT_NEAR(gem->Position().y, y - 11 * 0.012f, 1e-4);

    // Never caught, it travels on until it has left the track for good, and then it is gone.
    const host::ObjectRef ref(gem);
    const float distance = game::ItemMove::kLeftTrackDistance;
    const int framesLeft = static_cast<int>(distance / 0.012f) - 11;
    Frames(framesLeft - 2);
    ASSERT_TRUE(ref.Get());
    EXPECT_GT(ref.Get()->Position().y, y - distance);
    Frames(4);
    EXPECT_FALSE(ref.Get());
    EXPECT_EQ(spawner->bornArea->ChildCount(), 0u);
}

TEST_F(ItemTest, AnItemThatRestedLargePopsTiny) {
    Build(false, 100);
    auto* heart = AddItem<game::Item_Heart>(3);
    for (int i = 0; i < 8 && heart->LastTempScale() < 0.5f; ++i) {
        heart->ShowSelf();
        Frames(31);
    }
    ASSERT_GE(heart->LastTempScale(), 0.5f);
    heart->ShowSelf();
    Frames(31);
    EXPECT_GE(heart->LastTempScale(), 0.05f);
    EXPECT_LE(heart->LastTempScale(), 0.1f);
}

TEST_F(ItemTest, CloseColliderPrefersTheSphere) {
    Build(false, 100);
    auto* saw = AddItem<game::Item_SawBlade>(4);
    auto* box = saw->Object().AddComponent<host::BoxCollider>();
    saw->CloseCollider();
    EXPECT_FALSE(saw->GetComponent<host::SphereCollider>()->Enabled());
    EXPECT_TRUE(box->Enabled());
    saw->CloseCollider();
    EXPECT_TRUE(box->Enabled());
}

TEST_F(ItemTest, ModeTwoCatchIsHandedToThePartner) {
    Build(true, 100);
    Frames(1);
    gm->SetScore(10.0f);
    // Inside the man's mouth volume (the man is at x = -1, his mouth 0.5 in front of him).
    auto* gem = AddItem<game::Item_Good>(4, {-0.5f, 1.5f, 0.0f}, "Gem");
    gem->Object().SetLocalScale(host::Vec3(0.1f));
    Frames(1);
    EXPECT_EQ(gm->Score(), 18.0f);
    EXPECT_EQ(man->IsShowEmoji(), game::Character::EmojiType::GetMouth);
    EXPECT_EQ(women->IsShowEmoji(), game::Character::EmojiType::GetMouth);
    EXPECT_FALSE(gem->GetComponent<host::SphereCollider>()->Enabled());
    EXPECT_EQ(gem->currentCharacter.Get(), women);  // the partner collected it last
    const host::ObjectId id = gem->Object().Id();
    RunUntil(engine->GetTime().unscaledTime + 0.4);
    EXPECT_TRUE(engine->Find(id));
    RunUntil(engine->GetTime().unscaledTime + 0.15);
    EXPECT_FALSE(engine->Find(id));
}

TEST_F(ItemTest, MouthsMeetingCostThreeOnceAndOwnMouthOrStrangersAreIgnored) {
    Build(false, 100);
    Frames(1);
    // A stranger volume without Item or Mouth changes nothing.
    host::GameObject* stranger = engine->CreateObject("Stranger");
    stranger->SetPosition({0.5f, 1.5f, 0.0f});
    stranger->AddComponent<host::SphereCollider>()->radius = 0.2f;
    Frames(2);
    EXPECT_EQ(gm->Score(), 12.0f);
    engine->Destroy(stranger);
    // The woman leans in until her mouth meets his.
    host::GameObject* womenMouth = &women->mouth->Object();
    womenMouth->SetPosition({-0.45f, 1.5f, 0.0f});
    Frames(1);
    EXPECT_EQ(gm->Score(), 9.0f);
    Frames(5);
    EXPECT_EQ(gm->Score(), 9.0f);
    EXPECT_EQ(TraceCount(R"("ev":"mouth")"), 1);
}

}  // namespace
}  // namespace gametest
