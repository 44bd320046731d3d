// What the window's reloading costs on the shipped assets: one look at the scene files' stamps
// (twice a second while the window runs) and the check of every scene file before a reload.

#include <benchmark/benchmark.h>

#include <string>

#include "app/HotReload.h"
#include "app/Runner.h"
#include "host/AssetDatabase.h"
#include "host/Log.h"

namespace {

void BM_LookAtSceneFiles(benchmark::State& state) {
    size_t files = 0;
    for (auto _ : state) {
        const app::FileStamps stamps = app::StampSceneFiles(SMOOCH_ASSETS_DIR);
        files = stamps.size();
        benchmark::DoNotOptimize(files);
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_LookAtSceneFiles)->Unit(benchmark::kMicrosecond);

void BM_CheckSceneFiles(benchmark::State& state) {
    app::RegisterAllTypes();
    host::SetLogQuiet(true);
    for (auto _ : state) {
        host::AssetDatabase fresh(SMOOCH_ASSETS_DIR);
        std::string error;
        if (!app::CheckSceneFiles(fresh, {}, error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_CheckSceneFiles)->Unit(benchmark::kMillisecond);

}  // namespace
