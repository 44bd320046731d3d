// The window's frame step with SDL's offscreen video driver: a hidden window draws nothing and the
// game is hidden through the platform path until the window is shown again; F5 reloads the scene.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameWindow.h"
#include "app/HotReload.h"
#include "app/Runner.h"
#include "host/Log.h"

namespace {

namespace fs = std::filesystem;

// Steps a real GameWindow under SDL's offscreen video and dummy audio drivers and checks what it
// draws, hides and reloads. Input goes through SDL's own event queue: the helpers push an event
// carrying the window's id, and the next Step is expected to act on it, so the push has to come
// first. Both tests open the window inside an inner block, so it is destroyed before the temporary
// folder is read back or removed. Where no window can be opened they skip instead of failing.
void PushKey(SDL_Window* window, SDL_Keycode key) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.windowID = SDL_GetWindowID(window);
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.sym = key;
    SDL_PushEvent(&ev);
}

void PushWindowEvent(SDL_Window* window, Uint8 which) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = SDL_GetWindowID(window);
    ev.window.event = which;
    SDL_PushEvent(&ev);
}

TEST(GameWindow, AHiddenWindowDrawsNoFrameUntilShown) {
    // Set before Open, because SDL reads the driver names when it starts its video and audio. The
    // last argument replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app::RegisterAllTypes();
    host::SetLogQuiet(true);
    const fs::path dir = fs::temp_directory_path() / ("smooch-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    app::RunOptions options;
    options.assetsDir = SMOOCH_ASSETS_DIR;
    options.dataDir = (dir / "data").string();
    options.tracePath = (dir / "trace.jsonl").string();
    options.scene = 0;
    {
        app::GameWindow game;
        std::string error;
        if (!game.Open(options, error)) GTEST_SKIP() << "no window here: " << error;
        game.SetHiddenWait(20);
        ASSERT_TRUE(game.Step());
        ASSERT_TRUE(game.Step());
        EXPECT_EQ(game.FramesDrawn(), 2);

        // Losing focus, being minimized and being hidden must each hide the game by themselves;
        // gaining focus is the way back in all three rounds.
        for (const Uint8 hide : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
            SCOPED_TRACE(static_cast<int>(hide));
            PushWindowEvent(game.Window(), hide);
            // Pushing only queues the event, so this count still belongs to the visible window.
            const long drawn = game.FramesDrawn();
            // The first step takes the event and must already draw nothing; the other two get no
            // new event and show that the hidden state lasts.
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(game.Step());
                EXPECT_FALSE(game.DrewLastStep());
            }
            EXPECT_TRUE(game.Hidden());
            EXPECT_EQ(game.FramesDrawn(), drawn);
            PushWindowEvent(game.Window(), SDL_WINDOWEVENT_FOCUS_GAINED);
            ASSERT_TRUE(game.Step());
            EXPECT_TRUE(game.DrewLastStep()) << "the first step after showing draws";
            EXPECT_EQ(game.FramesDrawn(), drawn + 1);
        }
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        EXPECT_FALSE(game.Step());
    }
    // SDL stays up: the GL driver it holds is kept for the whole process.
    std::stringstream trace;
    trace << std::ifstream(dir / "trace.jsonl").rdbuf();
    fs::remove_all(dir);
    // The game itself was told each time, through the platform's hide path.
    size_t hides = 0, shows = 0;
    // The search goes on one character past the last hit until find gives npos. Three rounds must
    // leave exactly three hides and three shows, so the extra steps taken while hidden may not
    // report the hide again.
    for (size_t at = 0; (at = trace.str().find(R"("action":"hide")", at)) != std::string::npos; ++at) ++hides;
    for (size_t at = 0; (at = trace.str().find(R"("action":"show")", at)) != std::string::npos; ++at) ++shows;
    EXPECT_EQ(hides, 3u);
    EXPECT_EQ(shows, 3u);
}

TEST(GameWindow, F5ReloadsTheSceneAndABrokenFileKeepsItWithTheErrorShown) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app::RegisterAllTypes();
    host::SetLogQuiet(true);
    const fs::path dir = fs::temp_directory_path() / ("smooch-window-reload-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would make the copy below fail, since
    // it does not overwrite existing files.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The test breaks a template further down, so it works on its own copy of the assets.
    fs::copy(SMOOCH_ASSETS_DIR, dir / "assets", fs::copy_options::recursive);
    app::RunOptions options;
    options.assetsDir = (dir / "assets").string();
    options.dataDir = (dir / "data").string();
    options.scene = 0;
    {
        app::GameWindow game;
        std::string error;
        if (!game.Open(options, error)) GTEST_SKIP() << "no window here: " << error;
        ASSERT_NE(game.Reloader(), nullptr);
        ASSERT_TRUE(game.Step());
        host::Engine& engine = game.GetSession().Engine();
        // Hands out the id and not the pointer: a reload destroys the object, and an id can still
        // be looked up afterwards. With no such object it gives a default id.
        auto gameManager = [&] {
            host::GameObject* o = engine.FindObject("GameManager");
            return o ? o->Id() : host::ObjectId{};
        };
        const host::ObjectId first = gameManager();
        // Without this, an id that never named an object would pass the check after F5 as if the
        // scene had been reloaded.
        ASSERT_NE(engine.Find(first), nullptr);

        PushKey(game.Window(), SDLK_F5);
        ASSERT_TRUE(game.Step());
        EXPECT_EQ(engine.Find(first), nullptr) << "the scene started again";
        const host::ObjectId second = gameManager();
        EXPECT_NE(engine.Find(second), nullptr);
        EXPECT_EQ(game.Reloader()->ErrorLine(), "");

        // The temporary stream closes at the end of the statement, so the cut-off JSON is on disk
        // before F5 is handled.
        std::ofstream(dir / "assets/templates/items/bomb.json") << "{\"objects\": [";
        PushKey(game.Window(), SDLK_F5);
        ASSERT_TRUE(game.Step());
        // A second step shows that the old scene and the error both outlast the step that took the
        // key.
        ASSERT_TRUE(game.Step());
        EXPECT_NE(engine.Find(second), nullptr) << "the running scene goes on";
        // Position 0 means the line begins with the path relative to the assets folder.
        EXPECT_EQ(game.Reloader()->ErrorLine().find("templates/items/bomb.json: "), 0u)
            << game.Reloader()->ErrorLine();
    }
    fs::remove_all(dir);
}

}  // namespace
