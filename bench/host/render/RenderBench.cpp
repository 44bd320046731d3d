// Cost of drawing a level-sized frame at the phone's 720 x 1280: about 40 mesh renderers of every
// kind, two lights, a line, particles and a UI of images and text. Reports the draw calls of a frame.
// The argument adds effects, as flags: 1 an Outline around a group of four meshes, 2 a
// PostProcessVolume grading the colours with a vignette, 4 bloom in that volume (0: none, 7: all).
// "CPU" is the calling thread's time; the GPU work of software GL runs on its own threads.
//
//   BM_GatherFrame   walking the scene into batches and triangles, no GL
//   BM_RenderFrame   gathering plus drawing into the window's framebuffer, waiting for the GPU
//   BM_RenderToPixels a frame drawn offscreen (smoothed) and read back, as for a screenshot

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/CanvasTypes.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/Text.h"
#include "host/particles/ParticleSystem.h"
#include "host/particles/Register.h"
#include "host/render/Camera.h"
#include "host/render/DrawResources.h"
#include "host/render/FrameBuilder.h"
#include "host/render/Light.h"
#include "host/render/LineRenderer.h"
#include "host/render/MeshRenderer.h"
#include "host/render/OffscreenContext.h"
#include "host/render/Outline.h"
#include "host/render/PostProcessVolume.h"
#include "host/render/RenderTypes.h"
#include "host/render/Renderer.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// The values are bits, so arguments combine with |: kGrade | kBloom is 2 + 4 = 6, and kAll is 1 +
// 2 + 4 = 7. A new effect needs the next free bit, 8, and a kAll raised to match.
enum Effects { kNone = 0, kOutline = 1, kGrade = 2, kBloom = 4, kAll = 7 };

// Tests the flags in a fixed order and puts a '+' before every name but the first, so 6 gives
// "grade+bloom" and 7 "outline+grade+bloom". With no flag set the loop would leave the label
// empty, hence the early return.
std::string EffectsLabel(int64_t effects) {
    if (effects == kNone) return "plain";
    std::string label;
    for (const auto& [flag, name] : {std::pair{kOutline, "outline"}, std::pair{kGrade, "grade"}, std::pair{kBloom, "bloom"}})
        if (effects & flag) {
            if (!label.empty()) label += '+';
            label += name;
        }
    return label;
}

// Fills an engine with the test scene and runs it for a second. Every benchmark run calls this on
// a new engine, while the type registry is global, so the registrations are repeated within one
// process.
void BuildLevel(host::Engine& engine, int64_t effects = kNone) {
    host::RegisterRenderTypes(host::TypeRegistry::Global());
    host::RegisterCanvasTypes(host::TypeRegistry::Global());
    host::RegisterParticleTypes(host::TypeRegistry::Global());
    host::SetLogQuiet(true);
    host::GameObject* cam = engine.CreateObject("camera");
    cam->SetPosition({0, 3, -7});
    cam->SetLocalEulerAngles({15, 0, 0});
    cam->AddComponent<host::Camera>()->fieldOfView = 50.0f;
    engine.CreateObject("sun")->AddComponent<host::Light>()->Object().SetLocalEulerAngles({45, -30, 0});
    engine.CreateObject("fill")->AddComponent<host::Light>()->intensity = 0.3f;

    const host::MeshKind kinds[] = {host::MeshKind::Sphere, host::MeshKind::Capsule, host::MeshKind::Box,
                                    host::MeshKind::Cylinder, host::MeshKind::Cone, host::MeshKind::Torus,
                                    host::MeshKind::Heart, host::MeshKind::SawBlade};
    // The first four meshes make one character, outlined as a whole.
    host::GameObject* character = engine.CreateObject("character");
    if (effects & kOutline) character->AddComponent<host::Outline>()->width = 4.0f;
    // One volume serves both effects. With kBloom alone it is still created, but its saturation,
    // contrast and vignette keep their defaults.
    if (effects & (kGrade | kBloom)) {
        auto* volume = engine.CreateObject("volume")->AddComponent<host::PostProcessVolume>();
        if (effects & kGrade) {
            volume->saturation = 0.8f;
            volume->contrast = 1.1f;
            volume->vignette = 0.4f;
        }
        if (effects & kBloom) volume->bloom = 0.6f;
    }
    // Five rows of eight, with the depth cycling through three steps: i = 10 is column 2, row 1,
    // depth step 1, so it sits at about (-1.1, 0.8, 0.5). Each of the eight mesh kinds appears
    // five times.
    for (int i = 0; i < 40; ++i) {
        host::GameObject* o = engine.CreateObject("mesh", i < 4 ? character : nullptr);
        o->SetPosition({(i % 8) * 0.7f - 2.5f, (i / 8) * 0.8f, (i % 3) * 0.5f});
        o->SetLocalEulerAngles({i * 7.0f, i * 13.0f, 0});
        auto* m = o->AddComponent<host::MeshRenderer>();
        m->mesh = kinds[i % 8];
        m->radius = 0.2f + 0.01f * i;
        // Over the 40 meshes red climbs from 0.3 to 0.885 and blue falls from 0.9 to 0.12, so
        // every mesh has its own colour and the channels stay between 0 and 1. More meshes would
        // need smaller steps.
        m->SetPropertyColor("color", {0.3f + 0.015f * i, 0.5f, 0.9f - 0.02f * i, 1.0f});
    }
    host::GameObject* ring = engine.CreateObject("ring");
    auto* line = ring->AddComponent<host::LineRenderer>();
    line->loop = true;
    line->widthMultiplier = 0.05f;
    // 40 steps of 0.157 radians make 6.28, about a full turn. The last point, at 39 * 0.157 =
    // 6.12, stops one step short of the first, and the loop flag closes that gap.
    for (int i = 0; i < 40; ++i)
        line->positions.push_back({1.5f * std::cos(i * 0.157f), 0.0f, 1.5f * std::sin(i * 0.157f)});
    auto* fx = engine.CreateObject("fx")->AddComponent<host::ParticleSystem>();
    fx->rateOverTime = 40.0f;
    fx->startSize = 0.1f;

    host::GameObject* ui = engine.CreateObject("ui");
    ui->AddComponent<host::Canvas>();
    // A grid of four by four. The columns are 170 apart for elements 160 wide, which leaves gaps
    // of 10, and run from -255 to 255, centred on 0; i = 5 lands at (-85, -80).
    for (int i = 0; i < 16; ++i) {
        host::GameObject* e = engine.CreateObject("element", ui);
        auto* rect = e->AddComponent<host::RectTransform>();
        rect->sizeDelta = {160, 60};
        rect->SetAnchoredPosition({(i % 4) * 170.0f - 255.0f, (i / 4) * 120.0f - 200.0f});
        auto* image = e->AddComponent<host::Image>();
        image->sprite = i % 2 ? "rounded" : "emoji_happy";
        // Multiples of four are even, so the radial fill falls on emoji images and never on the
        // rounded ones that carry text.
        if (i % 4 == 0) {
            image->fillMethod = host::ImageFillMethod::Radial;
            image->SetFillAmount(0.6f);
        }
        if (i % 2) e->AddComponent<host::Text>()->text = "+ " + std::to_string(i * 25);
    }
    // Advances the scene by 60 / 60 = 1 s, which gives the particle system time to emit. It
    // happens before the timed loops, and those never call Frame, so they draw the same moment
    // again and again.
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
}

// Times Build alone: the scene, resources, mesh cache and frame data are set up once, before the
// timed loop starts.
void BM_GatherFrame(benchmark::State& state) {
    host::Engine engine;
    BuildLevel(engine, state.range(0));
    host::DrawResources resources;
    std::vector<std::string> warnings;
    std::string error;
    if (!resources.Build(SMOOCH_ASSETS_DIR, warnings, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    host::MeshCache meshes;
    host::FrameBuilder builder(resources, meshes);
    host::FrameData frame;
    for (auto _ : state) {
        builder.Build(engine, kWidth, kHeight, frame);
        // Marks the result as used, so that the compiler cannot drop work whose output nobody
        // reads.
        benchmark::DoNotOptimize(frame.instances.data());
    }
    state.SetLabel(EffectsLabel(state.range(0)));
    // Read after the loop, so the counts describe the last frame built. Three vertices make one
    // triangle: 300 UI vertices count as 100.
    state.counters["batches"] = static_cast<double>(frame.batches.size() + frame.outlineBatches.size());
    state.counters["uiTriangles"] = static_cast<double>(frame.uiVertices.size() / 3);
}
BENCHMARK(BM_GatherFrame)->Arg(kNone)->Arg(kAll)->Unit(benchmark::kMicrosecond);

// The common body of both drawing benchmarks. The context is declared before the renderer, so it
// is created first and, as locals are destroyed in reverse order, outlives it.
void RenderBench(benchmark::State& state, bool readBack) {
    host::OffscreenContext context;
    std::string error;
    if (!context.Create(kWidth, kHeight, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    host::Engine engine;
    BuildLevel(engine, state.range(0));
    host::Renderer renderer;
    if (!renderer.Init(SMOOCH_ASSETS_DIR, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        if (readBack) {
            renderer.RenderToPixels(engine, kWidth, kHeight, pixels, error);
        } else {
            renderer.RenderFrame(engine, kWidth, kHeight);
            // GL may return before the drawing is done; without this wait an iteration could end
            // with its work still queued and be timed too short.
            renderer.Finish();
        }
    }
    state.SetLabel(EffectsLabel(state.range(0)));
    state.counters["drawCalls"] = renderer.LastFrameStats().drawCalls;
    state.counters["instances"] = renderer.LastFrameStats().meshInstances;
    state.counters["outlined"] = renderer.LastFrameStats().outlineInstances;
    state.counters["postPasses"] = renderer.LastFrameStats().postPasses;
}

void BM_RenderFrame(benchmark::State& state) { RenderBench(state, false); }
BENCHMARK(BM_RenderFrame)
    ->Arg(kNone)
    ->Arg(kOutline)
    ->Arg(kGrade)
    ->Arg(kGrade | kBloom)
    ->Arg(kAll)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RenderToPixels(benchmark::State& state) { RenderBench(state, true); }
BENCHMARK(BM_RenderToPixels)->Arg(kNone)->Arg(kAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
