// The real SDL device path: SDL's disk driver records what the mixer sends to the device; a
// machine without a device keeps playing silently after one log line.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/audio/AudioTypes.h"
#include "tests/host/audio/TestWav.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        // The old value is copied before setenv runs, since setenv may invalidate the pointer
        // getenv returned. The had flag tells a variable that was unset from one set to an empty
        // string. The name is kept as a bare pointer, so it must outlive this object, as the
        // literals used here do.
        saved_.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // Undoing newest first means that a name set twice ends on its oldest value, the one from
        // before the test.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) setenv(it->name, it->value.c_str(), 1);
            else unsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        std::string value;
        bool had;
    };
    std::vector<Saved> saved_;
};

// Non-zero float samples in the file so far.
size_t LoudSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t loud = 0;
    // The device thread may still be writing, so a partial sample at the end is left out: 10 bytes
    // give samples at 0 and 4, and the last 2 bytes wait for the next call. A file that does not
    // exist yet reads as empty and counts 0.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        float v;
        std::memcpy(&v, bytes.data() + i, 4);
        loud += v > 0.01f || v < -0.01f;
    }
    return loud;
}

TEST(AudioDeviceTest, DiskDriverRecordsTheMix) {
    host::SetLogQuiet(true);
    host::RegisterAudioHostTypes(host::TypeRegistry::Global());
    const std::string file = (testaudio::FreshDir("disk_audio") / "out.raw").string();
    ScopedEnv env;
    // Both variables must be in place before OpenDevice, because SDL picks its driver from the
    // environment when audio starts.
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILE", file);
    auto engine = std::make_unique<host::Engine>();
    host::AudioSystem& audio = host::AudioSystem::For(*engine);
    if (!audio.OpenDevice()) GTEST_SKIP() << "SDL has no disk audio driver here";
    ASSERT_TRUE(audio.DeviceOpen());

    auto* source = engine->CreateObject("Speaker")->AddComponent<host::AudioSource>();
    // 4800 frames at 48000 Hz last 0.1 s and hold 44 whole periods of 440 Hz, so the loop joins
    // without a jump.
    source->clip = host::AudioClip::FromSamples(testaudio::Sine(4800, 1, 48000, 440.0f, 0.5f), 1, 48000);
    source->loop = true;
    source->Play();
    // The device pulls on its own thread at its own pace; give it up to five seconds.
    size_t loud = 0;
    for (int i = 0; i < 500 && loud < 4800; ++i) {
        engine->Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        loud = LoudSamples(file);
    }
    EXPECT_TRUE(source->IsPlaying());
    engine.reset();  // closes the device
    EXPECT_GE(LoudSamples(file), 4800u);
}

TEST(AudioDeviceTest, NoDeviceMeansSilentPlayAndOneLogLine) {
    host::RegisterAudioHostTypes(host::TypeRegistry::Global());
    ScopedEnv env;
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    auto engine = std::make_unique<host::Engine>();
    // Logging has to be on while stderr is captured, or the expected line would never show up.
    // Only OpenDevice runs inside the capture, so the newline count below covers nothing else.
    host::SetLogQuiet(false);
    ::testing::internal::CaptureStderr();
    const bool opened = host::AudioSystem::For(*engine).OpenDevice();
    const std::string log = ::testing::internal::GetCapturedStderr();
    host::SetLogQuiet(true);
    EXPECT_FALSE(opened);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    auto* source = engine->CreateObject("Speaker")->AddComponent<host::AudioSource>();
    source->clip = host::AudioClip::FromSamples(std::vector<float>(4800, 0.5f), 1, 48000);
    source->Play();
    // Six frames of 1/60 s add up to 0.1 s, the full length of the clip, yet the source must still
    // report playing; the seventh frame below is the one that ends it.
    for (int i = 0; i < 6; ++i) engine->Frame(1.0f / 60.0f);
    EXPECT_TRUE(source->IsPlaying());
    for (int i = 0; i < 1; ++i) engine->Frame(1.0f / 60.0f);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
