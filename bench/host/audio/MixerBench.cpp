// Cost of mixing: N looping voices (mono and stereo, each at its own pitch) rendered in the
// device's 512-frame buffers at 48 kHz. "core_pct" is the share of one core (in per cent) the mix
// takes in real time; "voice_pct" the same per voice. BM_StreamDecode is the cost of one streamed
// track: the shipped Ogg music decoded and converted to 48 kHz as it plays. BM_ClipPlay is one
// play of a shipped short clip on an engine's audio system: its first play decodes the file
// ("first_us"), every later one starts a voice on the samples the clip keeps.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioTypes.h"
#include "host/audio/Mixer.h"
#include "host/audio/SoundFile.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 512;

void BM_Mix(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    host::Mixer mixer(kRate);
    std::vector<float> mono(kRate), stereo(2 * kRate);
    for (int i = 0; i < kRate; ++i) {
        mono[static_cast<size_t>(i)] = 0.1f * std::sin(0.05f * static_cast<float>(i));
        stereo[static_cast<size_t>(2 * i)] = mono[static_cast<size_t>(i)];
        stereo[static_cast<size_t>(2 * i + 1)] = -mono[static_cast<size_t>(i)];
    }
    for (int k = 0; k < voices; ++k) {
        const int v = mixer.AcquireVoice();
        host::VoiceControl& c = mixer.Control(v);
        const bool isStereo = k % 2 == 1;
        ++c.serial;
        c.active = true;
        c.data = isStereo ? stereo.data() : mono.data();
        c.channels = isStereo ? 2 : 1;
        c.frames = kRate;
        c.loop = true;
        c.step = 0.8 + 0.4 * k / std::max(1, voices - 1);
        c.group = static_cast<host::AudioGroup>(k % host::kAudioGroupCount);
        c.gain = {0.7f, 0.1f, 0.1f, 0.7f};
    }
    std::vector<float> out(2 * kBuffer);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.Exchange();
        mixer.Render(out.data(), kBuffer);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double bufferSeconds = static_cast<double>(kBuffer) / kRate;
    const double perBuffer = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                             static_cast<double>(state.iterations());
    state.counters["core_pct"] = 100.0 * perBuffer / bufferSeconds;
    state.counters["voice_pct"] = 100.0 * perBuffer / bufferSeconds / voices;
}
BENCHMARK(BM_Mix)->Arg(1)->Arg(8)->Arg(32)->Arg(128);

void BM_StreamDecode(benchmark::State& state) {
    std::string error;
    const std::string path = std::string(SMOOCH_ASSETS_DIR) + "/sounds/music_loop.ogg";
    host::SoundBytes bytes = host::ReadSoundBytes(path, error);
    std::unique_ptr<host::SoundDecoder> decoder = bytes ? host::SoundDecoder::Open(bytes, path, kRate, error) : nullptr;
    if (!decoder) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<float> out(static_cast<size_t>(2 * kBuffer));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        decoder->Read(out.data(), kBuffer, true);
        benchmark::DoNotOptimize(out.data());
    }
    const double perBuffer = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                             static_cast<double>(state.iterations());
    state.counters["core_pct"] = 100.0 * perBuffer / (static_cast<double>(kBuffer) / kRate);
}
BENCHMARK(BM_StreamDecode);

void BM_ClipPlay(benchmark::State& state) {
    host::SetLogQuiet(true);
    host::RegisterAudioHostTypes(host::TypeRegistry::Global());
    host::Engine engine;
    auto clip = std::make_shared<host::AudioClip>();
    std::string error;
    if (!clip->Open(std::string(SMOOCH_ASSETS_DIR) + "/sounds/page_in.ogg", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* source = engine.CreateObject("Speaker")->AddComponent<host::AudioSource>();
    source->clip = clip;
    const auto first = std::chrono::steady_clock::now();
    source->Play();
    state.counters["first_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - first).count();
    for (auto _ : state) {
        source->Play();
        benchmark::DoNotOptimize(source->IsPlaying());
    }
}
BENCHMARK(BM_ClipPlay);

}  // namespace

BENCHMARK_MAIN();
