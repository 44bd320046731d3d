// Per-frame cost of the tweener against the loop a hand-written system would run, plus proof that
// starting and finishing transitions in steady play does not touch the heap.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "host/Tweener.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Kept out of line so the compiler pairs new with delete instead of seeing malloc meet delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kCount = 100000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLongDuration = 1.0e6f;  // nothing finishes during the run
constexpr int kWarmUpFrames = 30;         // untimed, so the first timed frames find warm caches

// Stands in for scene objects: the tweener only keeps their ids and never dereferences them.
struct FakeObjects {
    host::SlotTable<host::ObjectId, host::GameObject> table;
    std::vector<host::ObjectId> ids;
    int placeholder = 0;

    explicit FakeObjects(int count) {
        ids.reserve(count);
        for (int i = 0; i < count; ++i) ids.push_back(table.Add(reinterpret_cast<host::GameObject*>(&placeholder)));
    }
};

// `count` long transitions; tied ones are spread over `objects`, `perObject` to each.
void StartLongTweens(host::Tweener& tweener, std::vector<float>& sink, int count = kCount,
                     const FakeObjects* objects = nullptr, int perObject = 1) {
    tweener.Reserve(count);
    for (int i = 0; i < count; ++i) {
        float* p = &sink[i];
        host::Tween t = tweener.To([p] { return *p; }, [p](float v) { *p = v; }, 1.0f + i * 1e-5f, kLongDuration)
                            .SetEase(host::Ease::OutCubic);
        if (objects) t.SetLink(objects->ids[i / perObject]);
    }
}

void BM_TweenerUpdate100k(benchmark::State& state) {
    std::vector<float> sink(kCount, 0.0f);
    host::Tweener tweener(nullptr);
    StartLongTweens(tweener, sink);
    for (int i = 0; i < kWarmUpFrames; ++i) tweener.Update(kFrame, kFrame);
    const long before = g_allocations.load();
    for (auto _ : state) {
        tweener.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(sink.data());
        benchmark::ClobberMemory();
    }
    const long allocations = g_allocations.load() - before;  // before the counters map allocates
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(kCount), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenerUpdate100k)->Unit(benchmark::kMicrosecond);

struct PlainTween {
    float start;
    float target;
    float elapsed;
    float duration;
    std::function<void(float)> setter;
};

std::vector<PlainTween> MakePlainTweens(std::vector<float>& sink, int count = kCount) {
    std::vector<PlainTween> tweens;
    tweens.reserve(count);
    for (int i = 0; i < count; ++i) {
        float* p = &sink[i];
        tweens.push_back({0.0f, 1.0f + i * 1e-5f, 0.0f, kLongDuration, [p](float v) { *p = v; }});
    }
    return tweens;
}

void PlainFrame(std::vector<PlainTween>& tweens) {
    for (PlainTween& t : tweens) {
        t.elapsed += kFrame;
        const float u = 1.0f - t.elapsed / t.duration;
        const float e = 1.0f - u * u * u;
        t.setter(t.start + (t.target - t.start) * e);
    }
}

void BM_BaselineLoop100k(benchmark::State& state) {
    std::vector<float> sink(kCount, 0.0f);
    std::vector<PlainTween> tweens = MakePlainTweens(sink);
    for (int i = 0; i < kWarmUpFrames; ++i) PlainFrame(tweens);
    for (auto _ : state) {
        PlainFrame(tweens);
        benchmark::DoNotOptimize(sink.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(kCount), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_BaselineLoop100k)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The two loops above, alternating frame by frame, so a noisy shared machine slows both alike;
// reports the median frame of each and their ratio. Arguments: transitions running, and whether
// each is tied to a scene object of its own.
void BM_PairedRatio(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool tied = state.range(1) != 0;
    std::vector<float> tweenSink(count, 0.0f);
    std::vector<float> plainSink(count, 0.0f);
    const FakeObjects objects(tied ? count : 0);
    host::Tweener tweener(&objects.table);
    StartLongTweens(tweener, tweenSink, count, tied ? &objects : nullptr);
    std::vector<PlainTween> plain = MakePlainTweens(plainSink, count);
    std::vector<double> tweenTimes;
    std::vector<double> plainTimes;
    tweenTimes.reserve(1 << 16);
    plainTimes.reserve(1 << 16);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        tweener.Update(kFrame, kFrame);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        PlainFrame(plain);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        if (tweenTimes.size() < tweenTimes.capacity()) {
            tweenTimes.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
            plainTimes.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
        }
    }
    const double tween = Median(tweenTimes) / count;
    const double base = Median(plainTimes) / count;
    state.counters["tweener_ns"] = tween;
    state.counters["baseline_ns"] = base;
    state.counters["ratio"] = tween / base;
}
BENCHMARK(BM_PairedRatio)
    ->ArgNames({"running", "tied"})
    ->Args({kCount, 0})
    ->Args({kCount, 1})
    ->Args({10 * kCount, 0})
    ->Args({10 * kCount, 1})
    ->Unit(benchmark::kMicrosecond);

// Killing the transitions of one object (four of them) while a million others, tied to their own
// objects four apiece, keep running; each iteration starts the victim's four again first. Reports
// the median kill.
void BM_KillOneObjectOfAMillion(benchmark::State& state) {
    constexpr int kRunning = 10 * kCount;
    constexpr int kPerObject = 4;
    std::vector<float> sink(kRunning + kPerObject, 0.0f);
    const FakeObjects objects(kRunning / kPerObject + 1);
    host::Tweener tweener(&objects.table);
    StartLongTweens(tweener, sink, kRunning, &objects, kPerObject);
    tweener.Update(kFrame, kFrame);
    const host::ObjectId victim = objects.ids.back();
    float* p = &sink[kRunning];
    std::vector<double> kills;
    kills.reserve(1 << 20);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (int i = 0; i < kPerObject; ++i)
            tweener.To([p] { return *p; }, [p](float v) { *p = v; }, 1.0f, kLongDuration).SetLink(victim);
        const auto t0 = Clock::now();
        tweener.KillLinked(victim);
        const auto t1 = Clock::now();
        if (kills.size() < kills.capacity()) kills.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    if (tweener.ActiveCount() != static_cast<size_t>(kRunning)) state.SkipWithError("kill took the wrong transitions");
    state.counters["kill_ns"] = Median(kills);
}
BENCHMARK(BM_KillOneObjectOfAMillion)->Unit(benchmark::kMicrosecond);

// A short transition whose completion starts the next one, so every frame some finish and their
// successors start from inside the update.
struct Chain {
    host::Tweener* tweener;
    float* value;
    long* completions;

    void Start() {
        float* p = value;
        tweener->To([p] { return *p; }, [p](float v) { *p = v; }, *p + 1.0f, kFrame).OnComplete([this] {
            ++*completions;
            Start();
        });
    }
};

// Steady play on top of 10,000 long-running transitions: each frame 1,000 chained ones finish and
// restart from their completions, and 100 more are started and killed from outside the update.
void BM_TweenerChurn(benchmark::State& state) {
    constexpr int kLong = 10000;
    constexpr int kChained = 1000;
    constexpr int kKilled = 100;
    std::vector<float> sink(kLong + kChained + 1, 0.0f);
    host::Tweener tweener(nullptr);
    long completions = 0;
    for (int i = 0; i < kLong; ++i) {
        float* p = &sink[i];
        tweener.To([p] { return *p; }, [p](float v) { *p = v; }, 1.0f, kLongDuration);
    }
    std::vector<Chain> chains;
    chains.reserve(kChained);
    for (int i = 0; i < kChained; ++i) {
        chains.push_back({&tweener, &sink[kLong + i], &completions});
        chains.back().Start();
    }
    std::vector<host::Tween> doomed(kKilled);
    float* scratch = &sink.back();
    auto frame = [&] {
        for (host::Tween& t : doomed)
            t = tweener.To([scratch] { return *scratch; }, [scratch](float v) { *scratch = v; }, 1.0f, 1.0f);
        tweener.Update(kFrame, kFrame);
        for (host::Tween& t : doomed) t.Kill();
    };
    for (int warm = 0; warm < 3; ++warm) frame();  // reach the high-water mark
    const long before = g_allocations.load();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(sink.data());
    }
    const long allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["completions_per_frame"] = static_cast<double>(completions) / static_cast<double>(state.iterations() + 3);
    tweener.KillAll();  // the chains restart themselves; stop them before they go out of scope
}
BENCHMARK(BM_TweenerChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
