// Frames per second of a level's game logic run headless: the level scenes as shipped, played by
// a steady touch pattern and restarted whenever a level ends or a minute has passed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Runner.h"
#include "app/Session.h"
#include "game/GameManager.h"
#include "host/Engine.h"
#include "host/Log.h"

namespace {

// Mode 1 taps every 1.5 s; mode 2 holds throughout.
void PlayLevel(benchmark::State& state, int scene) {
    app::RegisterAllTypes();
    host::SetLogQuiet(true);
    char pattern[] = "/tmp/smooch-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    app::RunOptions options;
    options.mode = app::RunOptions::Mode::Headless;
    options.assetsDir = SMOOCH_ASSETS_DIR;
    options.dataDir = (dir / "data").string();
    options.scene = scene;
    options.seed = 3;
    app::Session session;
    std::string error;
    if (!session.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    host::Engine& engine = session.Engine();
    int64_t frame = 0;
    int64_t levelStart = 0;
    engine.AddHook(host::FramePhase::Input, [&] {
        host::Input& input = engine.GetInput();
        const int64_t inLevel = frame - levelStart;
        if (scene == 0) {
            if (inLevel % 90 == 30) input.PressPointer({360.0f, 640.0f});
            if (inLevel % 90 == 33) input.ReleasePointer({360.0f, 640.0f});
        } else if (!input.PointerHeld()) {
            input.PressPointer({360.0f, 640.0f});
        }
    });
    int64_t levels = 1;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        ++frame;
        game::GameManager* gm = game::GameManager::Instance();
        const bool ended = gm && (gm->IsFailed() || gm->IsSuccess() || gm->IsGoToBed());
        if (gm && (frame - levelStart > 60 * 60 || (ended && frame - levelStart > 60 * 5))) {
            gm->ReStartGame();
            levelStart = frame + 1;
            ++levels;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["levels"] = static_cast<double>(levels);
    std::filesystem::remove_all(dir);
}

void BM_LevelOneTapping(benchmark::State& state) { PlayLevel(state, 0); }
void BM_LevelTwoHolding(benchmark::State& state) { PlayLevel(state, 1); }

BENCHMARK(BM_LevelOneTapping)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_LevelTwoHolding)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
