/*
 * Gives the audio tests a running engine, sounds of known length and control over time. The assets
 * folder is written once, on first use; before each test SetUp registers the audio types, builds
 * an engine on that folder and loads scene 0. A test then makes definitions with Def, plays them,
 * and advances the engine with Frames or FramesUntil. The audio manager does not exist after
 * SetUp: it appears with the first play or the first call of Manager. Derived fixtures choose
 * another folder through AssetsRoot.
 */
#pragma once
// A headless engine on a tiny assets folder of its own: two scenes, the "SYS Audio Manager"
// resource (queue gap 0.1 s, queue bound 2), a voice template and a catalogue with one named sound.
// Sounds with exact lengths and pitches are made in code.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioData.h"
#include "audio/AudioManager.h"
#include "audio/Register.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "tests/host/audio/TestWav.h"

namespace testaudio {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kClipRate = 8000;

// The static local runs its initializer once per process, so the tests of one run share the folder
// and must leave its files unchanged.
inline const std::filesystem::path& FixtureAssets() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path dir = FreshDir("audio_assets");
        auto write = [&](const char* path, const std::string& text) { WriteFile(dir / path, text); };
        write("scenes/build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})");
        write("scenes/a.json", R"({"name": "A", "objects": [{"name": "Stage"}]})");
        write("scenes/b.json", R"({"name": "B", "objects": [{"name": "Stage"}]})");
        write("templates/unit.json",
              R"({"objects": [{"name": "Voice", "components": [{"type": "AudioUnit"}, {"type": "AudioSource"}]}]})");
        // The area references resolve through the ids of the two children below. The gap of 0.1 s
        // is six frames of kFrame.
        write("resources/SYS Audio Manager.json", R"({"objects": [{"name": "Audio",
            "components": [{"type": "AudioManager", "category": {"asset": "data/category.json"},
                            "playingArea": {"ref": "playing"}, "idleArea": {"ref": "idle"},
                            "audioUnitTemplate": {"template": "templates/unit.json"},
                            "playQueueGap": 0.1, "playQueueMaxLength": 2}],
            "children": [{"name": "Playing", "id": "playing"}, {"name": "Idle", "id": "idle"}]}]})");
        // "listonly" stands in the list without a key, which lets tests tell look-up by index from
        // look-up by name.
        write("data/category.json", R"({"type": "AudioCategory",
            "audioDataList": [{"asset": "data/click.json"}, {"asset": "data/listonly.json"}],
            "audioDataDictionaryKeys": ["Click"],
            "audioDataDictionaryValues": [{"asset": "data/click.json"}]})");
        write("data/click.json", R"({"type": "AudioData", "clips": [{"asset": "data/clips/click.json"}], "spatialBlend": 0})");
        write("data/listonly.json", R"({"type": "AudioData", "clips": [{"asset": "data/clips/click.json"}]})");
        write("data/clips/click.json", R"({"type": "AudioClip", "file": "sounds/click.wav"})");
        WriteWav(dir / "sounds/click.wav", Sine(800, 1, kClipRate, 1000.0f), 1, kClipRate);
        return dir;
    }();
    return root;
}

class AudioFixture : public ::testing::Test {
protected:
    // The types are registered before the scene is loaded. A failed load is a fatal failure in
    // SetUp, so the test body is then skipped.
    void SetUp() override {
        host::SetLogQuiet(true);
        audio::RegisterAudioTypes(host::TypeRegistry::Global());
        host::EngineConfig config;
        config.assetsRoot = AssetsRoot();
        engine_ = std::make_unique<host::Engine>(config);
        std::string error;
        ASSERT_TRUE(engine_->LoadSceneNow(0, error)) << error;
    }
    // The engine owns the manager and its voices, so raw pointers to them end here and the next
    // test starts without a manager.
    void TearDown() override { engine_.reset(); }
    virtual std::string AssetsRoot() const { return FixtureAssets().string(); }

    // A definition of one code-made clip of `seconds`, played at exactly `pitch`, full volume.
    static std::shared_ptr<audio::AudioData> Def(float seconds, float pitch = 1.0f) {
        auto def = std::make_shared<audio::AudioData>();
        // Adding a half rounds to the nearest frame; a product just under 800 would otherwise be
        // cut to 799.
        const int frames = static_cast<int>(seconds * kClipRate + 0.5f);
        def->clips.push_back(host::AudioClip::FromSamples(std::vector<float>(static_cast<size_t>(frames), 0.2f), 1, kClipRate));
        def->pitch = pitch;
        def->spatialBlend = 0.0f;
        return def;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
    }
    // Frames run until `done` holds (at most `limit`); -1 when it never did.
    template <typename F>
    int FramesUntil(F done, int limit) {
        // The condition is tested after each frame, so the result counts the frames run by this
        // call, and a condition that already held gives 1 and not 0.
        for (int i = 1; i <= limit; ++i) {
            engine_->Frame(kFrame);
            if (done()) return i;
        }
        return -1;
    }
    audio::AudioManager& Manager() {
        // EXPECT is used since gtest's ASSERT macros need a function returning void. The reference
        // holds until a scene load or the end of the engine.
        audio::AudioManager* m = audio::AudioManager::Instance();
        EXPECT_TRUE(m);
        return *m;
    }

    std::unique_ptr<host::Engine> engine_;
};

}  // namespace testaudio
