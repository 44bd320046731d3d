// The headless runner end to end: the demo scene played by script, its trace, --check.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Runner.h"
#include "game/LevelNeeds.h"
#include "host/Reflection.h"
#include "host/Log.h"

namespace {

namespace fs = std::filesystem;

// Runs the app's entry points on copies of the assets in a fresh folder and judges them from
// outside: by exit code, by the trace file, and by what they print to stderr. The fixture builds
// the folder, hands out run options and writes input scripts, and the tests then search the text
// for exact pieces. The command line parser is tested last, without the fixture, since it needs no
// files. An unreadable file reads as empty text.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        host::SetLogQuiet(true);
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/smooch-runner-XXXXXX";
        dir = mkdtemp(pattern);
        // The game's assets with the demo scene as the only build entry.
        fs::copy(SMOOCH_ASSETS_DIR, dir / "demo-assets", fs::copy_options::recursive);
        std::ofstream(dir / "demo-assets/scenes/build.json") << R"({"scenes": ["scenes/demo.json"]})";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The name picks the data folder and the trace file, so runs with different names share
    // nothing, while running the same options twice meets the store the first run left. The fixed
    // seed makes runs comparable.
    app::RunOptions Options(const std::string& name) {
        app::RunOptions o;
        o.mode = app::RunOptions::Mode::Headless;
        o.assetsDir = (dir / "demo-assets").string();
        o.dataDir = (dir / (name + "-data")).string();
        o.tracePath = (dir / (name + ".jsonl")).string();
        o.seconds = 2.5;
        o.seed = 7;
        return o;
    }
    // There is a single script file per test, so a second call replaces the text that an earlier
    // returned path leads to.
    std::string Script(const std::string& text) {
        const fs::path p = dir / "input.txt";
        std::ofstream(p) << text;
        return p.string();
    }

    fs::path dir;
};

TEST_F(RunnerTest, DemoSceneTraceIsDeterministicAndShowsTheRun) {
    // Each line is a time in seconds, an action and its arguments. The "down" gives no position
    // and is traced at 360, 640.
    const std::string script = Script("0.5 down\n0.55 up\n2 call Director Tapped\n");
    app::RunOptions a = Options("a");
    // A separate name gives the second run its own empty store. With a shared one its DemoRuns
    // would be 2 instead of 1 and the traces would differ.
    app::RunOptions b = Options("b");
    a.inputPath = b.inputPath = script;
    ASSERT_EQ(app::RunHeadless(a), 0);
    ASSERT_EQ(app::RunHeadless(b), 0);
    const std::string trace = ReadFile(a.tracePath);
    // The whole text is compared, so frame numbers, times and the order of events must all repeat.
    EXPECT_EQ(trace, ReadFile(b.tracePath));

    EXPECT_NE(trace.find(R"({"frame":0,"t":0,"ev":"scene","index":0,"name":"Demo"})"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find(R"("ev":"prefs","key":"DemoRuns","value":1)"), std::string::npos);
    EXPECT_NE(trace.find(R"("ev":"input","action":"down","x":360,"y":640)"), std::string::npos);
    // The tap at 0.5 s answers 0.3 s later; the beat comes every second.
    EXPECT_NE(trace.find(R"({"frame":48,"t":0.8,"ev":"log","text":"tapped"})"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find(R"("ev":"log","text":"beat 2")"), std::string::npos);
    EXPECT_NE(trace.find(R"("ev":"input","action":"call","args":"Director Tapped")"),
              std::string::npos);
}

TEST_F(RunnerTest, StoreCarriesOverBetweenRuns) {
    app::RunOptions o = Options("a");
    o.seconds = 0.1;
    ASSERT_EQ(app::RunHeadless(o), 0);
    // The same options again, so this run opens the store the first one wrote and counts itself as
    // run 2.
    ASSERT_EQ(app::RunHeadless(o), 0);
    EXPECT_NE(ReadFile(o.tracePath).find(R"("text":"demo run 2")"), std::string::npos);
}

TEST_F(RunnerTest, RunsThatAreNotThePlayersLeaveThePlayersDataFolderAlone) {
    // Deliberately not created: if the folder exists at the end, a run must have made it.
    const fs::path home = dir / "xdg";
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, because the pointer from getenv may no longer hold the old value once setenv has
    // run.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    app::RunOptions o = Options("a");
    o.dataDir.clear();
    o.seconds = 0.5;
    // EXPECT and not ASSERT, so that a failed run still reaches the lines that restore the
    // environment for later tests.
    EXPECT_EQ(app::RunHeadless(o), 0);
    o.mode = app::RunOptions::Mode::Screenshot;
    o.screenshotPath = (dir / "shot.png").string();
    o.screenshotAt = 0.2;
    EXPECT_EQ(app::RunScreenshot(o), 0);
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(fs::exists(home)) << "a run wrote to the player's data folder";
}

TEST_F(RunnerTest, BadInputScriptStopsTheRunBeforeItStarts) {
    app::RunOptions o = Options("a");
    // The first line is good and the second has an unknown action, so the script must be read to
    // its end before the scene starts.
    o.inputPath = Script("0.5 down\n1 jump\n");
    EXPECT_EQ(app::RunHeadless(o), 1);
    EXPECT_EQ(ReadFile(o.tracePath).find("\"scene\""), std::string::npos);
}

TEST_F(RunnerTest, CheckPassesOnTheAssetsAndFailsOnABrokenCopy) {
    app::RunOptions o;
    o.mode = app::RunOptions::Mode::Check;
    o.checkDir = SMOOCH_ASSETS_DIR;
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunCheck(o), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no errors and no warnings

    const fs::path copy = dir / "assets";
    fs::copy(SMOOCH_ASSETS_DIR, copy, fs::copy_options::recursive);
    std::string scene = ReadFile(copy / "scenes/demo.json");
    // The 18 replaced characters are the key, the colon, the space and 1.0, which leaves valid
    // JSON with a string where a number belongs.
    scene.replace(scene.find("\"beatSeconds\": 1.0"), 18, "\"beatSeconds\": \"one\"");
    std::ofstream(copy / "scenes/demo.json") << scene;
    o.checkDir = copy.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunCheck(o), 1);
    const std::string errors = testing::internal::GetCapturedStderr();
    // The message leads to the exact value: file, object by index and name, component by index,
    // then the field.
    EXPECT_NE(errors.find("scenes/demo.json: /objects/0 \"Director\"/components/0/beatSeconds: expected number, got \"one\""),
              std::string::npos)
        << errors;
}

TEST_F(RunnerTest, CheckWarnsOfALevelThatCannotBePlayedAndStillPasses) {
    // A misspelt need would warn of every level, or of none.
    for (const host::LevelNeed& need : game::LevelNeeds())
        for (const std::string& type : need.types) {
            const host::TypeInfo* info = host::TypeRegistry::Global().Find(type);
            // ASSERT, because the next line reads through info.
            ASSERT_TRUE(info && info->isComponent) << type;
            for (const std::string& field : need.fields) EXPECT_TRUE(info->FindField(field)) << type << "." << field;
        }

    const fs::path copy = dir / "assets";
    fs::copy(SMOOCH_ASSETS_DIR, copy, fs::copy_options::recursive);
    const fs::path level = copy / "scenes/level2.json";
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(ReadFile(level));
    // Without its player controller and its failure page.
    std::function<void(nlohmann::ordered_json&)> strip = [&](nlohmann::ordered_json& objects) {
        for (auto& object : objects) {
            // An instance of the UI template does not hold the component itself, so the page is
            // taken away by overriding it with null. The brackets create the levels of the
            // override that are missing.
            if (object.value("instance", "") == "templates/level/ui.json")
                object["overrides"]["."]["components"]["UIGame"]["pageFailed"] = nullptr;
            if (!object.contains("components")) continue;
            auto& components = object["components"];
            // Walks backwards, since erasing moves the later elements down. Testing before the
            // decrement ends the loop after index 0 without the unsigned i wrapping round.
            for (size_t i = components.size(); i-- > 0;) {
                if (components[i]["type"] == "TestController_Hide") components.erase(i);
                else if (components[i]["type"] == "UIGame") components[i].erase("pageFailed");
            }
            if (object.contains("children")) strip(object["children"]);
        }
    };
    strip(scene["objects"]);
    std::ofstream(level) << scene.dump(1);
    app::RunOptions o;
    o.mode = app::RunOptions::Mode::Check;
    o.checkDir = copy.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunCheck(o), 0);
    const std::string file = (copy / "scenes/level2.json").string();
    // Compared as a whole, so the wording, the order and the absence of further lines are all
    // fixed. The exit code above stays 0, since warnings alone do not fail a check.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              file + ": warning: no PlayerController, PlayerController_Hide, TestController or TestController_Hide:"
                     " the level cannot be played\n" +
                  file + ": warning: UIGame has no pageFailed: the level cannot be played\n");
}

TEST(RunnerArgsTest, ParsesTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // The rows sit close to the limits. Zero is refused for --fps but accepted for --max-fps, a
    // flag that lacks its value fails, and --simulate needs both a scene and a player, with at
    // least one run.
    const Case cases[] = {
        {{"--headless", "--scene", "1", "--seconds", "2.5", "--fps", "30", "--seed", "9"}, true},
        {{"--check"}, true},
        {{"--check", "somewhere"}, true},
        {{"--screenshot", "shot.png", "--menu"}, true},
        {{"--scene"}, false},
        {{"--scene", "-1"}, false},
        {{"--fps", "0"}, false},
        {{"--seed", "1.5"}, false},
        {{"--max-fps", "0"}, true},
        {{"--max-fps", "-1"}, false},
        {{"--max-fps", "2.5"}, false},
        {{"--frobnicate"}, false},
        {{"--simulate", "--scene", "0", "--player", "expert", "--runs", "20", "--json", "--report", "r.svg"}, true},
        {{"--simulate", "--player", "expert"}, false},
        {{"--simulate", "--scene", "0"}, false},
        {{"--simulate", "--scene", "0", "--player", "expert", "--runs", "0"}, false},
        {{"--runs"}, false},
        {{"--help"}, true},
        {{"-h"}, true},
        {{"--version"}, true},
        {{"--list-types", "--json"}, true},
    };
    for (const Case& c : cases) {
        // New options for each case, so that no flag from an earlier row can make a later one
        // pass.
        app::RunOptions o;
        std::string error;
        EXPECT_EQ(app::ParseArgs(c.args, o, error), c.ok) << c.args.front() << ": " << error;
    }
    app::RunOptions o;
    std::string error;
    ASSERT_TRUE(app::ParseArgs({"--headless", "--scene", "1", "--seconds", "2.5", "--trace", "t", "--menu"}, o, error));
    EXPECT_EQ(o.mode, app::RunOptions::Mode::Headless);
    EXPECT_EQ(o.scene, 1);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.tracePath, "t");
    EXPECT_TRUE(o.menu);
    // The command line refuses -1, so this value can only mean that no cap was given, and 0
    // remains a separate choice.
    EXPECT_EQ(o.maxFps, -1) << "no cap but the display's rate unless asked";
    ASSERT_TRUE(app::ParseArgs({"--max-fps", "30"}, o, error));
    EXPECT_EQ(o.maxFps, 30);
}

}  // namespace
