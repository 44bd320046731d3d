// Frames per second of a level's game logic run headless, with a player who keeps the level in
// play: the levels as shipped and their dense variants (bench/data/scenes: ten times the spawn
// rate), each restarted at once whenever it ends and after every minute. `in_play` is the share of
// measured frames spent inside a running level, not on an end page. The restart benchmarks time
// the restart alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "app/Session.h"
#include "game/GameManager.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "tests/game/Players.h"

namespace {

namespace fs = std::filesystem;

// An assets folder that is the shipped one but for its scenes: the dense variants, at the build
// indices of the levels they vary.
fs::path DenseAssets(const fs::path& dir) {
    const fs::path root = dir / "assets";
    fs::create_directories(root / "scenes");
    // Copied, not linked: the asset database refuses paths that lead out of its folder.
    for (const auto& entry : fs::directory_iterator(SMOOCH_ASSETS_DIR))
        if (entry.path().filename() != "scenes")
            fs::copy(entry.path(), root / entry.path().filename(), fs::copy_options::recursive);
    for (const char* name : {"level1-dense.json", "level2-dense.json"})
        fs::copy_file(fs::path(SMOOCH_BENCH_DATA_DIR) / "scenes" / name, root / "scenes" / name);
    std::ofstream(root / "scenes" / "build.json")
        << R"({"scenes": ["scenes/level1-dense.json", "scenes/level2-dense.json"]})";
    return root;
}

// A headless session on level `scene` (build index), its data in a fresh folder below `dir`.
bool StartLevel(app::Session& session, int scene, bool dense, const fs::path& dir, std::string& error) {
    app::RegisterAllTypes();
    host::SetLogQuiet(true);
    app::RunOptions options;
    options.mode = app::RunOptions::Mode::Headless;
    options.assetsDir = dense ? DenseAssets(dir).string() : SMOOCH_ASSETS_DIR;
    options.dataDir = (dir / "data").string();
    options.scene = scene;
    options.seed = 3;
    return session.Start(options, error);
}

// Level 1 (build index 0) is played by aiming taps at wanted items; level 2 is held throughout.
void PlayLevel(benchmark::State& state, int scene, bool dense) {
    char pattern[] = "/tmp/smooch-bench-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    app::Session session;
    std::string error;
    if (!StartLevel(session, scene, dense, dir, error)) {
        state.SkipWithError(error.c_str());
        fs::remove_all(dir);
        return;
    }
    host::Engine& engine = session.Engine();
    const auto aim = gametest::GoodPlayer();
    engine.AddHook(host::FramePhase::Input, [&] {
        if (scene == 0) aim(engine);
        else if (!engine.GetInput().PointerHeld()) engine.GetInput().PressPointer({360.0f, 640.0f});
    });
    int64_t frame = 0;
    int64_t levelStart = 0;
    int64_t inPlay = 0;
    int64_t levels = 1;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        ++frame;
        game::GameManager* gm = game::GameManager::Instance();
        const bool ended = gm && (gm->IsFailed() || gm->IsSuccess() || gm->IsGoToBed());
        if (gm && !ended) ++inPlay;
        if (gm && (ended || frame - levelStart > 60 * 60)) {
            gm->ReStartGame();
            levelStart = frame + 1;
            ++levels;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["levels"] = static_cast<double>(levels);
    state.counters["in_play"] = static_cast<double>(inPlay) / static_cast<double>(frame);
    fs::remove_all(dir);
}

// One restart of a level as a player meets it: the scene asked for again, then the two frames that
// unload the old one and load, start and first update the new one.
void RestartLevel(benchmark::State& state, int scene) {
    char pattern[] = "/tmp/smooch-bench-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    app::Session session;
    std::string error;
    if (!StartLevel(session, scene, false, dir, error)) {
        state.SkipWithError(error.c_str());
        fs::remove_all(dir);
        return;
    }
    host::Engine& engine = session.Engine();
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        game::GameManager* gm = game::GameManager::Instance();
        if (!gm) {
            state.SkipWithError("the level has no game manager");
            break;
        }
        gm->ReStartGame();
        engine.Frame(1.0f / 60.0f);
        engine.Frame(1.0f / 60.0f);
    }
    fs::remove_all(dir);
}

}  // namespace

// `--frames=N` plays exactly N frames (restarts) per benchmark (for instruction counts under
// callgrind, which need the same work in every run); otherwise each runs for its minimum time.
int main(int argc, char** argv) {
    int64_t frames = 0;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--frames=", 0) == 0) frames = std::atoll(arg.c_str() + 9);
        else args.push_back(argv[i]);
    }
    struct Level {
        const char* name;
        int scene;
        bool dense;
    };
    for (const Level& level : {Level{"BM_LevelOneAiming", 0, false}, Level{"BM_LevelTwoHolding", 1, false},
                               Level{"BM_LevelOneDenseAiming", 0, true}, Level{"BM_LevelTwoDenseHolding", 1, true}}) {
        auto* bench = benchmark::RegisterBenchmark(level.name, [level](benchmark::State& state) {
            PlayLevel(state, level.scene, level.dense);
        });
        bench->Unit(benchmark::kMicrosecond);
        if (frames > 0) bench->Iterations(frames);
        else bench->MinTime(3.0);
    }
    for (const Level& level : {Level{"BM_LevelOneRestart", 0, false}, Level{"BM_LevelTwoRestart", 1, false}}) {
        auto* bench = benchmark::RegisterBenchmark(level.name, [level](benchmark::State& state) {
            RestartLevel(state, level.scene);
        });
        bench->Unit(benchmark::kMicrosecond);
        if (frames > 0) bench->Iterations(frames);
        else bench->MinTime(1.0);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
