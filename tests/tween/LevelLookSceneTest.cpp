// How the levels look and sound as they are played, headless and read from the trace and the
// scene: the wanted objects wear the outline and flash when caught, a lost level fades in its
// grading and slows the music, a won level and the bed finale warm the picture, brighten the lamps,
// swell the hearts and mark the blanket, and the end pages' texts pulse.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioSource.h"
#include "host/canvas/Text.h"
#include "host/particles/ParticleSystem.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Outline.h"
#include "host/render/PostProcessVolume.h"
#include "tests/game/LevelSession.h"

namespace {

namespace fs = std::filesystem;
using gametest::LevelSession;

class LevelLookSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/smooch-look-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<LevelSession> Play(int scene, const std::string& script, uint64_t seed = 1) {
        return std::make_unique<LevelSession>(dir / ("run" + std::to_string(++runs)), scene, script, seed);
    }
    static float Weight(host::Engine& e, const char* name) {
        return e.FindObject(name)->GetComponent<host::PostProcessVolume>()->weight;
    }

    fs::path dir;
    int runs = 0;
};

TEST_F(LevelLookSceneTest, WantedObjectsAreOutlinedAndACatchFlashesThemAndDropsTheOutline) {
    // Seed 1 sends a heart second; a tap as it reaches the lips catches it.
    auto s = Play(0, "4.2 down\n4.25 up\n", 1);
    s->RunUntil(3.0);
    host::GameObject* heart = s->Engine().FindObject("Heart");
    ASSERT_TRUE(heart);
    host::Outline* outline = heart->GetComponent<host::Outline>();
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->Draws());
    EXPECT_EQ(outline->color, (host::Color{1.0f, 0x2F / 255.0f, 0x6B / 255.0f, 1.0f}));
    for (const char* bad : {"Shit", "Bomb", "Plank"})
        if (host::GameObject* o = s->Engine().FindObject(bad)) {
            EXPECT_FALSE(o->GetComponentInChildren<host::Outline>()) << bad;
        }

    s->RunUntil(4.7);
    ASSERT_TRUE(s->Find("collect", R"("item":"Heart")"));
    float flash = 0.0f;
    heart->FindChild("Pulse/Body")->GetComponent<host::MeshRenderer>()->PropertyBlock().GetFloat("flash", flash);
    EXPECT_GT(flash, 0.3f) << "the caught heart flashes";
    s->RunUntil(5.2);
    EXPECT_TRUE(s->Find("tween", R"("object":"Body","component":"TweenMPB","event":"out")"));
    EXPECT_TRUE(s->Find("tween", R"("object":"Heart","component":"TweenOutlineWidth","event":"out")"));
}

TEST_F(LevelLookSceneTest, ALostLevelGreysThePictureAndSlowsTheMusic) {
    auto s = Play(0, "1.0 call GameManager SetIsFailed true\n");
    s->RunUntil(0.9);
    host::Engine& e = s->Engine();
    EXPECT_EQ(Weight(e, "GradingFailed"), 0.0f);
    host::AudioSource* music = e.FindObject("Music")->GetComponent<host::AudioSource>();
    EXPECT_FLOAT_EQ(music->pitch, 1.0f);
    s->RunUntil(3.0);
    EXPECT_TRUE(s->Find("page", R"("name":"PageFailed","step":"in")"));
    EXPECT_FLOAT_EQ(Weight(e, "GradingFailed"), 1.0f);
    EXPECT_EQ(Weight(e, "GradingWarm"), 0.0f);
    EXPECT_NEAR(music->pitch, 0.8f, 1e-5f);
    EXPECT_TRUE(s->Find("tween", R"("object":"Title","component":"TweenColor","event":"out")")) << "the title pulses";
}

TEST_F(LevelLookSceneTest, TheBedFinaleWarmsThePictureBrightensTheLampSwellsTheHeartsAndMarksTheBed) {
    auto s = Play(1, "1.0 call GameManager SetIsGoToBed true\n");
    s->RunUntil(0.9);
    host::Engine& e = s->Engine();
    host::GameObject* blanket = e.FindObject("Blanket");
    const auto plain = blanket->GetComponent<host::MeshRenderer>()->GetMaterial();
    const float fill = e.FindObject("Fill")->GetComponent<host::Light>()->intensity;
    s->RunUntil(6.0);
    EXPECT_TRUE(s->Find("page", R"("name":"PageSucceeded","step":"in")"));
    EXPECT_FLOAT_EQ(Weight(e, "GradingWarm"), 1.0f);
    EXPECT_EQ(Weight(e, "GradingFailed"), 0.0f);
    EXPECT_NEAR(e.FindObject("Fill")->GetComponent<host::Light>()->intensity, fill * 2.2f, 1e-4f);
    EXPECT_NEAR(e.FindObject("BedLamp")->GetComponent<host::Light>()->intensity, 1.6f, 1e-4f);
    EXPECT_NEAR(e.FindObject("BedHearts")->GetComponent<host::ParticleSystem>()->rateOverTimeMultiplier, 3.5f, 1e-4f);
    EXPECT_NE(blanket->GetComponent<host::MeshRenderer>()->GetMaterial(), plain);
}

}  // namespace
