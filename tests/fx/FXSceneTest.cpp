// Effects authored in a scene file: a looping spin read off a curve field, a line circle and a
// timed stop wired to other objects of the file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>

#include "app/Runner.h"
#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/particles/ParticleSystem.h"
#include "host/render/LineRenderer.h"

namespace {

TEST(FXSceneTest, AuthoredEffectsPlayFromTheirFields) {
    app::RegisterAllTypes();
    host::SetLogQuiet(true);
    host::EngineConfig config;
    config.assetsRoot = (std::filesystem::path(__FILE__).parent_path() / "data").string();
    host::Engine engine(config);
    std::string error;
    const auto scene = engine.Assets().LoadScene("scenes/fx.json", error);
    ASSERT_TRUE(scene) << error;
    engine.Instantiate(*scene->objects);

    const host::LineRenderer* ring = engine.FindObject("Ring")->GetComponent<host::LineRenderer>();
    ASSERT_EQ(ring->PositionCount(), 8);
    EXPECT_NEAR(ring->GetPosition(2).z, 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(ring->widthMultiplier, 0.1f);

    // A quarter turn about y per 0.15 s, the authored roll kept; 0.6 s in, the spin starts again.
    host::GameObject* saw = engine.FindObject("Saw");
    const float turns[] = {0, 90, 180, 270, 360, 0, 90};
    for (size_t i = 0; i < std::size(turns); ++i) {
        engine.Frame(0.15f);
        EXPECT_NEAR(std::abs(glm::dot(saw->LocalRotation(), host::QuatFromEuler({0, turns[i], 90}))), 1.0f, 1e-5f)
            << "frame " << i + 1;
    }
    // The timed stop came at 0.6 s: the glow is off, the sparkles no longer emit, the effect gone.
    EXPECT_FALSE(engine.FindObject("Glow")->ActiveSelf());
    EXPECT_FALSE(engine.FindObject("Sparkles")->GetComponent<host::ParticleSystem>()->EmissionEnabled());
    EXPECT_FALSE(engine.FindObject("Effect"));
}

}  // namespace
