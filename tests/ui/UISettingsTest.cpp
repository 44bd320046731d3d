// The music, sound and haptics settings on the stage scene (tests/ui/data/pause): a switch turned
// off is stored, applied to the mixer or the haptic service and traced; a new engine on the same
// store starts with it off and applied; the switches start from the stored values without writing
// or tracing anything again.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "audio/AudioManager.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Prefs.h"
#include "host/Trace.h"
#include "host/audio/AudioSystem.h"
#include "ui/UIButtonSwitch.h"
#include "ui/UISettings.h"
#include "util/HapticManager.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
using Lines = std::vector<std::string>;

class UISettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        host::SetLogQuiet(true);
        dir = fs::temp_directory_path() /
              ("smooch-settings-" + std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    }
    void TearDown() override {
        engine.reset();
        fs::remove_all(dir);
    }

    // A new engine on the stage scene and the store in `dir`, past its first frame.
    void Launch() {
        engine.reset();
        fs::create_directories(dir);
        host::EngineConfig config;
        config.assetsRoot = (fs::path(__FILE__).parent_path() / "data/pause").string();
        config.dataDir = (dir / "data").string();
        engine = std::make_unique<host::Engine>(config);
        std::string error;
        ASSERT_TRUE(engine->GetTrace().Open(TracePath(), error)) << error;
        ASSERT_TRUE(engine->LoadSceneNow(0, error)) << error;
        engine->Frame(kFrame);
    }
    std::string TracePath() const { return (dir / "trace.jsonl").string(); }
    // "setting NAME VALUE" and "prefs KEY VALUE" lines of the trace so far.
    Lines Written() const {
        Lines lines;
        std::ifstream in(TracePath());
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j["ev"] == "setting")
                lines.push_back("setting " + j["name"].get<std::string>() + (j["value"].get<bool>() ? " on" : " off"));
            else if (j["ev"] == "prefs")
                lines.push_back("prefs " + j["key"].get<std::string>() + " " + std::to_string(j["value"].get<int>()));
        }
        return lines;
    }
    ui::UIButtonSwitch& Switch(const std::string& name) {
        return *engine->FindObject(name)->GetComponent<ui::UIButtonSwitch>();
    }
    float Decibels(host::AudioGroup group) { return host::AudioSystem::For(*engine).GetMixer().GroupDecibels(group); }

    fs::path dir;
    std::unique_ptr<host::Engine> engine;
};

// What a setting drives, checked for on or off.
struct Driven {
    const char* switchName;
    const char* key;
    const char* name;
    std::function<void(bool on)> expectApplied;
};

TEST_F(UISettingsTest, SwitchedOffSurvivesANewEngineOnTheSameStoreAndIsApplied) {
    const float onDb = 0.0f, offDb = -70.0f;
    const Driven cases[] = {
        {"SwitchMusic", "Music", "music",
         [&](bool on) {
             EXPECT_EQ(audio::AudioManager::Instance()->MusicVolume(), on ? 1.0f : 0.0f);
             // The level's background music plays on the Music group.
             EXPECT_EQ(Decibels(host::AudioGroup::Music), on ? onDb : offDb);
             EXPECT_EQ(Decibels(host::AudioGroup::OverlayMusic), on ? onDb : offDb);
             EXPECT_EQ(Decibels(host::AudioGroup::SoundFX), onDb);
         }},
        {"SwitchSound", "Sound", "sound",
         [&](bool on) {
             EXPECT_EQ(audio::AudioManager::Instance()->SfxVolume(), on ? 1.0f : 0.0f);
             EXPECT_EQ(audio::AudioManager::Instance()->EnvVolume(), on ? 1.0f : 0.0f);
             for (host::AudioGroup g : {host::AudioGroup::SoundFX, host::AudioGroup::UI, host::AudioGroup::Env})
                 EXPECT_EQ(Decibels(g), on ? onDb : offDb) << static_cast<int>(g);
             EXPECT_EQ(Decibels(host::AudioGroup::Music), onDb);
         }},
        {"SwitchHaptics", "Haptics", "haptics",
         [&](bool on) {
             EXPECT_EQ(util::HapticManager::Instance()->Enabled(), on);
             EXPECT_EQ(Decibels(host::AudioGroup::Music), onDb);
         }},
    };
    for (const Driven& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        Launch();
        const std::string setting = std::string("setting ") + c.name;
        EXPECT_EQ(Written(), (Lines{"setting music on", "setting sound on", "setting haptics on"}));
        c.expectApplied(true);

        Switch(c.switchName).SetState(false);  // as a press would: Off is bound to the setter
        engine->Frame(kFrame);
        EXPECT_EQ(Written().back(), setting + " off");
        EXPECT_EQ(Written().end()[-2], std::string("prefs ") + c.key + " 0");
        c.expectApplied(false);

        Launch();
        EXPECT_FALSE(Switch(c.switchName).State()) << "the switch starts from the store";
        Lines expected{"setting music on", "setting sound on", "setting haptics on"};
        for (std::string& line : expected)
            if (line.rfind(setting, 0) == 0) line = setting + " off";
        EXPECT_EQ(Written(), expected) << "applied once, nothing stored again";
        c.expectApplied(false);
    }
}

TEST_F(UISettingsTest, SwitchesStartFromTheStoreAndReplayingItChangesNothing) {
    Launch();
    engine->GetPrefs().SetInt("Sound", 0);
    engine->GetPrefs().SetInt("Haptics", 7);  // any value but 0 is on
    engine->FindObject("UI")->SetActive(false);
    engine->FindObject("UI")->SetActive(true);  // every switch reads its start value again
    engine->Frame(kFrame);
    EXPECT_TRUE(Switch("SwitchMusic").State());
    EXPECT_FALSE(Switch("SwitchSound").State());
    EXPECT_TRUE(Switch("SwitchHaptics").State());
    EXPECT_EQ(Written(), (Lines{"setting music on", "setting sound on", "setting haptics on", "prefs Sound 0",
                                "prefs Haptics 7"}))
        << "the switches' On and Off, fired with the stored values, stored and traced nothing";

    Switch("SwitchSound").SetState(true);
    Switch("SwitchSound").SetState(true);
    engine->Frame(kFrame);
    EXPECT_EQ(Written().end()[-2], "prefs Sound 1");
    EXPECT_EQ(Written().back(), "setting sound on");
    EXPECT_EQ(engine->GetPrefs().GetInt("Sound"), 1);

    // Once the settings are gone a switch keeps what it shows.
    engine->Destroy(engine->FindObject("UI")->GetComponent<ui::UISettings>());
    engine->Frame(kFrame);
    Switch("SwitchMusic").SetState(false);
    EXPECT_FALSE(Switch("SwitchMusic").StartValue());
    Switch("SwitchMusic").SetState(true);
    EXPECT_TRUE(Switch("SwitchMusic").StartValue());
}

}  // namespace
