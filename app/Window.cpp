// The windowed game's outer loop. On the desktop it steps the window and paces the frames; in the
// browser it hands the step to the browser's frame callback, which does the pacing itself.

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "app/FramePacer.h"
#include "app/GameWindow.h"
#include "app/Runner.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "host/platform/WebStore.h"
#endif

namespace app {

#ifndef __EMSCRIPTEN__
namespace {

// The refresh rate of the display the window is on; 0 when the driver does not say.
double RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) return mode.refresh_rate;
    return 0;
}

}  // namespace
#endif

#ifdef __EMSCRIPTEN__

int RunWindowed(const RunOptions& options) {
    // The step outlives main: the browser calls it once per animation frame until the game quits.
    static std::unique_ptr<GameWindow> game;
    game = std::make_unique<GameWindow>();
    std::string error;
    if (!game->Open(options, error)) {
        std::fprintf(stderr, "smooch: %s\n", error.c_str());
        host::WebStore::ReportFailure(error);
        game.reset();
        return 1;
    }
    game->SetHiddenWait(0);
    host::WebStore::Watch(options.dataDir);
    emscripten_set_main_loop(
        [] {
            const bool more = game->Step();
            if (game->FramesDrawn() == 1 && game->DrewLastStep()) EM_ASM({ if (Module.smoochFirstFrame) Module.smoochFirstFrame(); });
            host::WebStore::SyncIfChanged();
            if (!more) {
                emscripten_cancel_main_loop();
                game.reset();
            }
        },
        0, 0);
    return 0;
}

#else

int RunWindowed(const RunOptions& options) {
    int exitCode = 0;
    {
        GameWindow game;
        std::string error;
        if (!game.Open(options, error)) {
            std::fprintf(stderr, "smooch: %s\n", error.c_str());
            exitCode = 1;
        } else {
            FramePacer pacer(RefreshRate(game.Window()), options.maxFps);
            // Uncapped, the swap must not wait either.
            SDL_GL_SetSwapInterval(pacer.Uncapped() ? 0 : 1);
            PacerClock& clock = SystemClock();
            while (game.Step()) {
                if (game.DrewLastStep()) WaitUntil(clock, pacer.NextFrameAt(clock.Now()));
                else pacer.Restart();
            }
        }
    }
    SDL_Quit();
    return exitCode;
}

#endif

}  // namespace app
