// Stopping time: holds and hiding combined into the time scale, holds going with their owners at a
// scene load while hiding stays, the pause page's controls, and the start page shown only when the
// launcher asks and only once per launch. Played on a small stage scene (tests/ui/data/pause).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Trace.h"
#include "ui/GamePause.h"
#include "ui/UIButton.h"
#include "ui/UIPage.h"
#include "ui/UIPause.h"
#include "ui/UIStartMenu.h"

namespace {

namespace fs = std::filesystem;

// One frame at 60 per second, so the counts below turn into seconds: 15 frames are 0.25 s and 30
// frames are 0.5 s.
constexpr float kFrame = 1.0f / 60.0f;
using Lines = std::vector<std::string>;

// Found beside this source through __FILE__, so it follows the path the compiler was given and not
// the directory the test runs in. It is worked out once per process.
const fs::path& StageAssets() {
    static const fs::path root = fs::path(__FILE__).parent_path() / "data/pause";
    return root;
}

// "paused reason" of each `pause` line of a trace file.
Lines PauseLines(const fs::path& trace) {
    // Lines of other events are skipped and file order is kept. A file that cannot be opened gives
    // an empty list, and a line that is not JSON makes parse throw.
    Lines lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j["ev"] == "pause")
            lines.push_back(std::string(j["paused"].get<bool>() ? "paused " : "running ") + j["reason"].get<std::string>());
    }
    return lines;
}

// Each test has its own directory and engine. Launch must come first in a test that uses Pause,
// Scale, Frames or Click, as the engine is null until then.
class GamePauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        host::SetLogQuiet(true);
        // The process id keeps test processes running side by side apart, and the fixture's
        // address does the same for fixtures alive within one process.
        dir = fs::temp_directory_path() /
              ("smooch-pause-" + std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The engine goes before the directory, because its trace file lies in there.
        engine.reset();
        fs::remove_all(dir);
    }

    // A new engine on the stage, its start page asked for or not; nothing has ticked yet.
    void Launch(bool menu) {
        // The old engine ends before the new one opens its trace, as both use the same path.
        engine.reset();
        host::EngineConfig config;
        config.assetsRoot = StageAssets().string();
        engine = std::make_unique<host::Engine>(config);
        std::string error;
        // The trace opens ahead of the scene load, so that a pause made while the scene comes up
        // is written too.
        ASSERT_TRUE(engine->GetTrace().Open(Trace().string(), error)) << error;
        // The request has to stand before the load, since the start menu that comes with the scene
        // is what takes it.
        if (menu) ui::UIStartMenu::Request(*engine);
        ASSERT_TRUE(engine->LoadSceneNow(0, error)) << error;
    }
    fs::path Trace() const { return dir / "trace.jsonl"; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    // The scene loads again after this frame (a restart or the next level).
    void Reload() {
        // LoadScene only asks for the load, and the frame that follows carries it out. Pointers
        // and references into the old scene must not be used after this helper.
        engine->LoadScene(0);
        Frames(1);
    }
    void Click(const char* button) {
        host::GameObject* object = engine->FindObject(button);
        // A fatal failure here returns from Click alone, and the calling test goes on.
        ASSERT_NE(object, nullptr) << button;
        // Raises the button's event directly, with no pointer position or hit test, so the button
        // need not be visible or reachable.
        object->GetComponent<ui::UIButton>()->PointerClick.Invoke();
    }
    // Looked up anew on each call, so it finds the page of the present scene after a reload.
    ui::UIPage& Page(const char* name) { return *engine->FindObject(name)->GetComponent<ui::UIPage>(); }
    ui::GamePause& Pause() { return ui::GamePause::Of(*engine); }
    float Scale() const { return engine->GetTime().timeScale; }

    fs::path dir;
    std::unique_ptr<host::Engine> engine;
};

// Each case plays its steps with a frame after each one, then checks the scale, the paused flag
// and the time the next frame really gets.
TEST_F(GamePauseTest, HoldsAndHidingCombineIntoTheTimeScale) {
    struct Case {
        Lines steps;
        float scale;
    };
    // The scale is 0 while a reason is held or the game is hidden. Reasons do not count up:
    // holding "pause" twice needs one release, and releasing one that is not held does nothing.
    // For "hide, hold menu, load, show" the load drops the hold with its owner, hiding keeps time
    // at 0, and "show" brings it back to 1.
    const Case cases[] = {
        {{"hold menu", "hold pause", "release menu"}, 0.0f},
        {{"hold menu", "hold pause", "release pause", "release menu"}, 1.0f},
        {{"hold pause", "hold pause", "release pause"}, 1.0f},
        {{"release pause"}, 1.0f},
        {{"hold menu", "hide", "release menu"}, 0.0f},
        {{"hide", "hold pause", "show"}, 0.0f},
        {{"hide", "hold pause", "release pause", "show"}, 1.0f},
        {{"hold pause", "hold menu", "load"}, 1.0f},
        {{"hold pause", "destroy holder"}, 1.0f},
        {{"hide", "load"}, 0.0f},
        {{"hide", "hold menu", "load", "show"}, 1.0f},
    };
    for (const Case& c : cases) {
        Launch(false);
        std::string said;
        for (const std::string& step : c.steps) {
            said += step + "; ";
            // The reason is what follows the first space. Without a space, find gives npos and
            // npos + 1 wraps to 0, so the whole step is copied, which is harmless because those
            // steps do not use it.
            const std::string reason = step.substr(step.find(' ') + 1);
            // The same component owns the hold whatever the reason. It is looked up at each step,
            // as a load puts a new object in its place.
            if (step.rfind("hold ", 0) == 0) Pause().Hold(reason, *engine->FindObject("PagePause")->GetComponent<ui::UIPause>());
            else if (step.rfind("release ", 0) == 0) Pause().Release(reason);
            else if (step == "hide" || step == "show") Pause().SetHidden(step == "hide");
            else if (step == "load") engine->LoadScene(0);
            else if (step == "destroy holder") engine->Destroy(engine->FindObject("PagePause"));
            // Loading and destroying are only asked for above, and take effect with this frame.
            Frames(1);
        }
        // An exact comparison will do, since the scale is set to 0 or 1 and not computed.
        EXPECT_EQ(Scale(), c.scale) << said;
        EXPECT_EQ(Pause().IsPaused(), c.scale == 0.0f) << said;
        // A frame takes its delta from the scale in force as it starts, so one more frame is run:
        // it gets 1/60 s at scale 1 and 0 at scale 0.
        Frames(1);
        EXPECT_FLOAT_EQ(engine->GetTime().deltaTime, kFrame * c.scale) << said;
    }
}

TEST_F(GamePauseTest, EveryChangeOfStateIsTracedOnceWithWhatMadeIt) {
    Launch(false);
    // This reference is good only until the Reload below, which destroys the component.
    ui::UIPause& holder = *engine->FindObject("PagePause")->GetComponent<ui::UIPause>();
    Pause().Hold("menu", holder);
    Pause().Hold("pause", holder);
    Pause().SetHidden(true);
    Pause().Release("menu");
    Pause().Release("pause");
    Pause().SetHidden(false);
    Pause().Hold("pause", holder);
    Reload();
    // The second hold, the hiding and both releases write nothing, because time already stood and
    // went on standing. Showing the game is what sets it running, so that line names "hidden" and
    // not the holds released before. The last line comes from the reload, which ends the hold with
    // its owner and still names its reason.
    EXPECT_EQ(PauseLines(Trace()), (Lines{"paused menu", "running hidden", "paused pause", "running pause"}));
}

TEST_F(GamePauseTest, PausePageStopsTimeUntilResumedOrRestarted) {
    Launch(false);
    Frames(1);
    Click("ButtonPause");
    Click("ButtonPause");  // a second tap before the page is up changes nothing
    // The click takes its hold at once, but the page's in step waits for a frame.
    Frames(1);
    EXPECT_TRUE(Page("PagePause").State());
    EXPECT_TRUE(engine->FindObject("PagePause")->ActiveSelf());
    EXPECT_EQ(Scale(), 0.0f);
    // Half a second of frames with the scale at 0.
    Frames(30);
    EXPECT_TRUE(Page("PagePause").State()) << "the page stays while time stands";

    Click("ButtonResume");
    Frames(1);
    EXPECT_FALSE(Page("PagePause").State());
    EXPECT_EQ(Scale(), 1.0f);
    // 15 frames make 0.25 s of running time. The wait could not run out while the scale was 0, so
    // the page goes only after the hold is released.
    Frames(15);
    EXPECT_FALSE(engine->FindObject("PagePause")->ActiveSelf()) << "its deactivation counts running time";

    Click("ButtonPause");
    Frames(1);
    Click("ButtonRestart");
    // This frame carries out the restart. Nobody releases the hold here: it goes with the page
    // that owned it.
    Frames(1);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(engine->FindObject("PagePause")->ActiveSelf()) << "the scene came anew";

    // Hidden outlasts the restart; the restarted level runs once shown.
    Pause().SetHidden(true);
    // Time already stands because of the hiding, so the page's hold adds no trace line.
    Click("ButtonPause");
    Frames(1);
    Click("ButtonRestart");
    Frames(1);
    EXPECT_EQ(Scale(), 0.0f);
    Pause().SetHidden(false);
    // SetHidden changes the scale within the call, with no frame in between.
    EXPECT_EQ(Scale(), 1.0f);
    Frames(1);
    // The first pair is pause and resume, the second pause and restart. In the third, the hold
    // made and dropped while hidden leaves no line.
    EXPECT_EQ(PauseLines(Trace()), (Lines{"paused pause", "running pause", "paused pause", "running pause",
                                          "paused hidden", "running hidden"}));
}

TEST_F(GamePauseTest, StartPageOnlyWhenAskedAndOncePerLaunch) {
    for (const bool asked : {true, false}) {
        Launch(asked);
        Frames(2);
        EXPECT_EQ(Page("PageMenu").State(), asked) << asked;
        EXPECT_EQ(Scale(), asked ? 0.0f : 1.0f) << asked;
        EXPECT_FALSE(ui::UIStartMenu::IsRequested(*engine)) << "the first start menu took the request";

        // When the page was not asked for, this click must change nothing: the scale stays 1 and
        // the trace stays empty.
        Click("ButtonPlay");
        Frames(1);
        EXPECT_FALSE(Page("PageMenu").State());
        EXPECT_EQ(Scale(), 1.0f);
        // Two reloads, as the request was used up by the first load and must not come back with a
        // later one.
        for (int load = 0; load < 2; ++load) {
            Reload();
            Frames(1);
            EXPECT_FALSE(Page("PageMenu").State()) << "load " << load;
            EXPECT_EQ(Scale(), 1.0f) << "load " << load;
        }
        // The second launch expects no lines at all, so opening the trace must also drop what the
        // first launch wrote to the same path.
        EXPECT_EQ(PauseLines(Trace()), asked ? (Lines{"paused menu", "running menu"}) : Lines{});
    }
}

TEST_F(GamePauseTest, MenuFlagStartsAHeadlessRunOnTheStartPage) {
    const fs::path script = dir / "input.txt";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before a run reads it.
    std::ofstream(script) << "0.5 click ButtonPlay\n";
    for (const bool menu : {true, false}) {
        app::RunOptions o;
        o.mode = app::RunOptions::Mode::Headless;
        o.assetsDir = StageAssets().string();
        o.dataDir = (dir / "data").string();
        o.tracePath = Trace().string();
        o.inputPath = script.string();
        // Long enough for the click at 0.5 to fall within the run. With the menu up, that click
        // comes while game time stands still.
        o.seconds = 1.0;
        o.menu = menu;
        ASSERT_EQ(app::RunHeadless(o), 0);
        // Without the flag the same click finds no start page holding time, and no pause line is
        // written.
        EXPECT_EQ(PauseLines(Trace()), menu ? (Lines{"paused menu", "running menu"}) : Lines{}) << menu;
    }
}

}  // namespace
