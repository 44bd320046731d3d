// The blast of tests/fx/data/explosion/scenes/explosion.json: which bodies it pushes (layer mask,
// range, one push per volume, the centre in the bomb's local space) and the camera shake.
//
// The bomb stands at the origin turned 90 degrees about y and scaled 3, so its offset (1, 0, 0)
// puts the centre at (0, 0, -3); its radius is 1 and every push is 600 with no lift. Round the
// centre, 0.5 to 0.6 away: "Crate" (one volume), "Barrel" (two volumes on one body), "Ghost" (a
// trigger on layer 8) and "Post" (a volume without a body). Out of range: "Far", and "Unturned" and
// "Unscaled" where the centre would be if the offset were not turned or not scaled.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "fx/FXExplosion.h"
#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Trace.h"
#include "host/physics/Rigidbody.h"

namespace {

namespace fs = std::filesystem;
using host::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
const Vec3 kCentre{0.0f, 0.0f, -3.0f};
const Vec3 kCamera{0.0f, 0.0f, -10.0f};

class FXExplosionTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        host::SetLogQuiet(true);
        tracePath = fs::temp_directory_path() / ("smooch-explosion-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(this)) + ".jsonl");
        host::EngineConfig config;
        config.assetsRoot = (fs::path(__FILE__).parent_path() / "data" / "explosion").string();
        engine = std::make_unique<host::Engine>(config);
        std::string error;
        ASSERT_TRUE(engine->GetTrace().Open(tracePath.string(), error)) << error;
        const auto scene = engine->Assets().LoadScene("scenes/explosion.json", error);
        ASSERT_TRUE(scene) << error;
        engine->Instantiate(*scene->objects);
        bomb = engine->FindObject("Bomb")->GetComponent<fx::FXExplosion>();
    }
    void TearDown() override {
        engine.reset();
        fs::remove(tracePath);
    }

    Vec3 Velocity(const char* name) const { return engine->FindObject(name)->GetComponent<host::Rigidbody>()->Velocity(); }

    // The `bodies` of every `explode` line so far.
    std::vector<int> Explosions() const {
        std::vector<int> bodies;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j["ev"] != "explode") continue;
            EXPECT_EQ(j["object"], "Bomb");
            bodies.push_back(j["bodies"].get<int>());
        }
        return bodies;
    }

    std::unique_ptr<host::Engine> engine;
    fs::path tracePath;
    fx::FXExplosion* bomb = nullptr;
};

TEST_F(FXExplosionTest, TheLayerMaskPicksTheBodiesAndTheCameraShakesEvenWhenNoneIsHit) {
    struct Case {
        const char* name;
        int mask;
        int pushes;
        bool crate, barrel, ghost;
    };
    const Case cases[] = {
        {"every layer, triggers too", -1, 4, true, true, true},
        {"all but layer 8", ~(1 << 8), 3, true, true, false},
        {"layer 8 only", 1 << 8, 1, false, false, true},
        {"no layer", 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        bomb->layerMask = c.mask;
        bomb->Explode();
        engine->Frame(kFrame);
        EXPECT_EQ(Explosions(), std::vector<int>{c.pushes});
        EXPECT_EQ(glm::length(Velocity("Crate")) > 0.0f, c.crate);
        EXPECT_EQ(glm::length(Velocity("Barrel")) > 0.0f, c.barrel);
        EXPECT_EQ(glm::length(Velocity("Ghost")) > 0.0f, c.ghost);
        EXPECT_GT(glm::length(engine->FindObject("Camera")->Position() - kCamera), 1e-4f) << "the impulse source fired";
    }
}

TEST_F(FXExplosionTest, EachVolumeInRangePushesItsBodyAwayFromTheCentreInTheBombsSpace) {
    ASSERT_TRUE(host::CallOperation(*bomb, "Explode", {}));
    engine->Frame(kFrame);
    EXPECT_EQ(Explosions(), std::vector<int>{4});

    struct Pushed {
        const char* name;
        float pushes;
    };
    const Vec3 single = Velocity("Crate");
    ASSERT_GT(glm::length(single), 0.0f);
    for (const Pushed& p : {Pushed{"Crate", 1}, Pushed{"Barrel", 2}}) {
        SCOPED_TRACE(p.name);
        const Vec3 away = glm::normalize(engine->FindObject(p.name)->Position() - kCentre);
        const Vec3 v = Velocity(p.name);
        EXPECT_NEAR(glm::dot(glm::normalize(v), away), 1.0f, 1e-3f);
        EXPECT_NEAR(glm::length(v), p.pushes * glm::length(single), 1e-3f * glm::length(single))
            << "both at 0.5 from the centre: two volumes, twice the push";
    }
    for (const char* untouched : {"Far", "Unturned", "Unscaled"}) EXPECT_EQ(Velocity(untouched), Vec3(0.0f)) << untouched;
}

TEST_F(FXExplosionTest, OnlyAnExplosionAskedToStartOnItsFirstFrameGoesOffByItself) {
    for (bool onStart : {false, true}) {
        SCOPED_TRACE(onStart);
        TearDown();
        SetUp();
        bomb->explodeOnStart = onStart;
        for (int i = 0; i < 3; ++i) engine->Frame(kFrame);
        EXPECT_EQ(Explosions(), onStart ? std::vector<int>{4} : std::vector<int>{});
        EXPECT_EQ(glm::length(Velocity("Crate")) > 0.0f, onStart);
    }
}

}  // namespace
