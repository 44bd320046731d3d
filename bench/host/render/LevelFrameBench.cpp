// Cost of drawing a real level frame at 720 x 1280: level 1 as shipped, 4.2 s in (seed 1: two
// wanted objects on the track, each outlined), drawn offscreen and waited for. The argument picks
// what is on: 0 no outline and no grading, 1 the outlines, 2 the outlines and the failure grading
// (desaturated, vignetted) at full weight, 3 the outlines and the warm grading (with bloom).
// "CPU" is the calling thread's time; the GPU work of software GL runs on its own threads, so the
// wall time ("Time") is the figure to read for the whole frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "app/Session.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/render/OffscreenContext.h"
#include "host/render/Outline.h"
#include "host/render/PostProcessVolume.h"
#include "host/render/Renderer.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

enum Setup { kPlain = 0, kOutline = 1, kOutlineGrade = 2, kOutlineWarm = 3 };

const char* Label(int64_t setup) {
    switch (setup) {
        case kPlain: return "plain";
        case kOutline: return "outline";
        case kOutlineGrade: return "outline+failure grading";
        case kOutlineWarm: return "outline+warm grading";
    }
    return "?";
}

template <typename T>
void Collect(host::GameObject& o, std::vector<T*>& out) {
    o.GetComponentsInChildren<T>(out, true);
}

void BM_LevelFrame(benchmark::State& state) {
    host::OffscreenContext context;
    std::string error;
    if (!context.Create(kWidth, kHeight, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app::RegisterAllTypes();
    host::SetLogQuiet(true);
    char pattern[] = "/tmp/smooch-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    app::RunOptions options;
    options.mode = app::RunOptions::Mode::Headless;
    options.assetsDir = SMOOCH_ASSETS_DIR;
    options.dataDir = (dir / "data").string();
    options.scene = 0;
    options.seed = 1;
    app::Session session;
    if (!session.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    host::Engine& engine = session.Engine();
    for (int i = 0; i < 252; ++i) engine.Frame(1.0f / 60.0f);

    std::vector<host::Outline*> outlines;
    std::vector<host::PostProcessVolume*> volumes;
    for (host::ObjectId id : engine.RootObjects())
        if (host::GameObject* o = engine.Find(id)) {
            Collect(*o, outlines);
            Collect(*o, volumes);
        }
    const int64_t setup = state.range(0);
    for (host::Outline* outline : outlines) outline->SetEnabled(setup != kPlain);
    for (host::PostProcessVolume* volume : volumes) {
        const bool failure = volume->Object().Name() == "GradingFailed";
        volume->weight = (setup == kOutlineGrade && failure) || (setup == kOutlineWarm && !failure) ? 1.0f : 0.0f;
    }

    host::Renderer renderer;
    if (!renderer.Init(SMOOCH_ASSETS_DIR, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        renderer.RenderFrame(engine, kWidth, kHeight);
        renderer.Finish();
    }
    state.SetLabel(Label(setup));
    state.counters["drawCalls"] = renderer.LastFrameStats().drawCalls;
    state.counters["outlined"] = renderer.LastFrameStats().outlineInstances;
    state.counters["postPasses"] = renderer.LastFrameStats().postPasses;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LevelFrame)
    ->Arg(kPlain)
    ->Arg(kOutline)
    ->Arg(kOutlineGrade)
    ->Arg(kOutlineWarm)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
