// Audio sources on the silent device of a headless engine: playing state and playback time follow
// the frames' real time, as they follow the device in the windowed game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/audio/AudioTypes.h"
#include "tests/host/audio/TestWav.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetLogQuiet(true);
        host::RegisterAudioHostTypes(host::TypeRegistry::Global());
        engine_ = std::make_unique<host::Engine>();
        // One second of a quiet constant at 24 kHz, so rate conversion is part of every test.
        clip_ = host::AudioClip::FromSamples(std::vector<float>(24000, 0.25f), 1, 24000);
    }
    host::AudioSource* AddSource(const char* name = "Speaker") {
        auto* source = engine_->CreateObject(name)->AddComponent<host::AudioSource>();
        source->clip = clip_;
        return source;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
    }
    host::Mixer& Mixer() { return host::AudioSystem::For(*engine_).GetMixer(); }

    std::unique_ptr<host::Engine> engine_;
    std::shared_ptr<host::AudioClip> clip_;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthDividedByPitch) {
    struct Case {
        float pitch;
        int frames;  // frames after the one it starts in
    };
    for (const Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}, Case{-1.0f, 60}}) {
        host::AudioSource* source = AddSource();
        source->pitch = c.pitch;
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        Frames(1);  // the start is published at the end of this frame
        Frames(c.frames - 1);
        EXPECT_TRUE(source->IsPlaying()) << "pitch " << c.pitch;
        Frames(1);
        EXPECT_FALSE(source->IsPlaying()) << "pitch " << c.pitch;
        EXPECT_EQ(source->Time(), 0.0f);
        EXPECT_EQ(Mixer().BusyVoices(), 0);
    }
}

TEST_F(AudioSourceTest, PlaybackTimeFollowsRealFrameTime) {
    host::AudioSource* source = AddSource();
    source->SetTime(0.25f);
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
    EXPECT_EQ(source->TimeSamples(), 6000);
    source->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
    engine_->SetTimeScale(0.0f);  // audio runs on real time
    Frames(15);
    EXPECT_NEAR(source->Time(), 0.5f, 1e-4f);
    source->SetTime(0.8f);  // a playing source jumps
    Frames(7);
    EXPECT_NEAR(source->Time(), 0.9f, 1e-4f);
    Frames(6);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, DelayedStartLoopAndStop) {
    host::AudioSource* delayed = AddSource();
    delayed->PlayDelayed(0.5f);
    host::AudioSource* looped = AddSource();
    looped->loop = true;
    looped->Play();
    Frames(1 + 30);
    EXPECT_TRUE(delayed->IsPlaying());
    EXPECT_EQ(delayed->Time(), 0.0f);
    Frames(6);
    EXPECT_NEAR(delayed->Time(), 0.1f, 1e-4f);
    Frames(60);
    EXPECT_FALSE(delayed->IsPlaying());
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_NEAR(looped->Time(), 96.0f / 60.0f - 1.0f, 1e-3f);
    looped->Stop();
    EXPECT_FALSE(looped->IsPlaying());
    EXPECT_EQ(looped->Time(), 0.0f);
}

TEST_F(AudioSourceTest, OnlyActiveEnabledSourcesWithSoundPlay) {
    host::AudioSource* disabled = AddSource();
    disabled->SetEnabled(false);
    disabled->Play();
    EXPECT_FALSE(disabled->IsPlaying());

    host::AudioSource* noClip = AddSource();
    noClip->clip = nullptr;
    noClip->Play();
    EXPECT_FALSE(noClip->IsPlaying());

    host::AudioSource* empty = AddSource();
    empty->clip = std::make_shared<host::AudioClip>();  // a clip whose file could not be read
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());

    host::AudioSource* playing = AddSource();
    playing->Play();
    playing->SetEnabled(false);  // disabling silences it
    EXPECT_FALSE(playing->IsPlaying());

    host::AudioSource* onAwake = engine_->CreateObject("Music")->AddComponent<host::AudioSource>();
    EXPECT_FALSE(onAwake->IsPlaying());
    onAwake->clip = clip_;
    onAwake->playOnAwake = true;
    onAwake->SetEnabled(false);
    onAwake->SetEnabled(true);
    EXPECT_TRUE(onAwake->IsPlaying());
    Frames(1);
    EXPECT_EQ(Mixer().BusyVoices(), 1);
}

TEST_F(AudioSourceTest, DestroyedSourcesFreeTheirVoices) {
    host::AudioSource* a = AddSource();
    host::AudioSource* b = AddSource();
    a->loop = b->loop = true;
    a->Play();
    b->Play();
    Frames(1);
    EXPECT_EQ(Mixer().BusyVoices(), 2);
    engine_->Destroy(&a->Object());
    Frames(1);
    EXPECT_EQ(Mixer().BusyVoices(), 1);
}

TEST_F(AudioSourceTest, SpatialBlendPansAgainstTheListener) {
    host::GameObject* ears = engine_->CreateObject("Ears");
    ears->AddComponent<host::AudioListener>();
    ears->SetPosition({10.0f, 0.0f, 0.0f});
    ears->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});  // facing -z: its right is -x
    host::AudioSource* source = AddSource();
    source->loop = true;
    source->Object().SetPosition({9.0f, 0.0f, 0.0f});  // on the listener's right
    struct Case {
        float blend;
        float left, right;
    };
    for (const Case c : {Case{0.0f, 0.25f, 0.25f}, Case{1.0f, 0.0f, 0.25f}, Case{0.5f, 0.125f, 0.25f}}) {
        source->spatialBlend = c.blend;
        source->Play();
        Frames(2);  // two publishes, so the gains have settled
        std::vector<float> out(2 * 64);
        Mixer().Render(out.data(), 64);
        EXPECT_NEAR(out[0], c.left, 1e-3f) << "blend " << c.blend;
        EXPECT_NEAR(out[1], c.right, 1e-3f) << "blend " << c.blend;
    }
}

TEST_F(AudioSourceTest, TooManySoundsAtOnceDropTheNewestWithOneLogLine) {
    std::vector<host::AudioSource*> sources;
    for (int i = 0; i < host::Mixer::kMaxVoices; ++i) {
        sources.push_back(AddSource());
        sources.back()->loop = true;
        sources.back()->Play();
    }
    host::SetLogQuiet(false);
    ::testing::internal::CaptureStderr();
    host::AudioSource* extra = AddSource();
    extra->Play();
    AddSource()->Play();
    const std::string log = ::testing::internal::GetCapturedStderr();
    host::SetLogQuiet(true);
    EXPECT_FALSE(extra->IsPlaying());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    sources[0]->Stop();
    extra->Play();
    EXPECT_TRUE(extra->IsPlaying());
}

}  // namespace

namespace {

// A streamed clip behaves like a decoded one: it loops on past its length with its time wrapping,
// ends on its own without loop, and can be restarted at a time, on the silent device frame by frame.
TEST_F(AudioSourceTest, StreamedClipsLoopEndAndRestartLikeDecodedOnes) {
    const auto dir = testaudio::FreshDir("streamed_source");
    testaudio::WriteWav(dir / "tone.wav", testaudio::Sine(9600, 2, 24000, 300.0f), 2, 24000);
    auto streamed = std::make_shared<host::AudioClip>();
    streamed->streaming = true;
    std::string error;
    ASSERT_TRUE(streamed->Open((dir / "tone.wav").string(), error)) << error;
    ASSERT_TRUE(streamed->IsStreamed());
    host::AudioSystem::For(*engine_).EnableMixOutput();  // the loop is listened to below

    host::AudioSource* looped = AddSource();
    looped->clip = streamed;
    looped->loop = true;
    looped->Play();
    host::AudioSource* once = AddSource();
    once->clip = streamed;
    once->Play();
    ASSERT_TRUE(looped->IsPlaying());
    Frames(1 + 90);  // 1.5 s
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_NEAR(looped->Time(), 1.5f - 3 * 0.4f, 2e-3f);
    EXPECT_FALSE(once->IsPlaying());
    // Heard, not just counted: the loop is still sounding.
    std::vector<float> out(2 * 512);
    Mixer().Render(out.data(), 512);
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);

    once->SetTime(0.3f);
    once->Play();
    Frames(1 + 3);
    EXPECT_NEAR(once->Time(), 0.35f, 2e-3f);
    Frames(4);
    EXPECT_FALSE(once->IsPlaying());
    // Restarts hand their old streams back: nothing piles up over many plays.
    for (int i = 0; i < 200; ++i) {
        looped->Play();
        Frames(1);
    }
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_LE(host::AudioSystem::For(*engine_).StreamsHeld(), 4u);
}

}  // namespace

namespace {

// Nobody hears the silent device, so streamed clips are only counted there: a counted play must
// start, advance and end on the very frames of a decoded one, and be heard once the mix is read.
struct TwinCase {
    const char* name;
    std::string file;      // empty: a stereo 24 kHz tone written for the test
    float startTime;
    float loopFor;         // seconds looped before the loop is turned off (the decoder, well
                           // ahead, ends its pass later); 0: never loops
    float enableMixAt;     // seconds into the counted play when its mix starts being read; 0: never
};

class Twin {
public:
    Twin(const std::shared_ptr<host::AudioClip>& clip, const TwinCase& c, bool heard)
        : engine_(std::make_unique<host::Engine>()) {
        if (heard) host::AudioSystem::For(*engine_).EnableMixOutput();
        source_ = engine_->CreateObject("Speaker")->AddComponent<host::AudioSource>();
        source_->clip = clip;
        source_->loop = c.loopFor > 0.0f;
        if (c.startTime > 0.0f) source_->SetTime(c.startTime);
        source_->Play();
    }
    host::Engine& Engine() { return *engine_; }
    host::AudioSource& Source() { return *source_; }

private:
    std::unique_ptr<host::Engine> engine_;
    host::AudioSource* source_;
};

TEST(CountedStreamTest, KeepsTheFramesOfADecodedStreamAndIsHeardOnceTheMixIsRead) {
    host::SetLogQuiet(true);
    host::RegisterAudioHostTypes(host::TypeRegistry::Global());
    const auto dir = testaudio::FreshDir("counted_stream");
    testaudio::WriteWav(dir / "tone.wav", testaudio::Sine(9600, 2, 24000, 300.0f), 2, 24000);
    testaudio::WriteWav(dir / "odd.wav", testaudio::Sine(5000, 1, 44100, 440.0f), 1, 44100);
    const std::string ogg = SMOOCH_TEST_DATA_DIR "/../audio/fixtures/vorbis.ogg";
    const TwinCase cases[] = {
        {"whole", "", 0.0f, 0.0f, 0.0f},
        {"from a time", "", 0.13f, 0.0f, 0.0f},
        {"other rate", (dir / "odd.wav").string(), 0.05f, 0.0f, 0.0f},
        {"vorbis", ogg, 0.0f, 0.0f, 0.0f},
        {"vorbis from a time", ogg, 0.02f, 0.0f, 0.0f},
        {"loop turned off", "", 0.0f, 0.9f, 0.0f},
        {"read mid-play", "", 0.0f, 5.0f, 0.3f},
    };
    // Not a divisor of the rate: the silent device's blocks vary in size and fall anywhere.
    constexpr float kTick = 1.0f / 997.0f;
    for (const TwinCase& c : cases) {
        auto clip = std::make_shared<host::AudioClip>();
        clip->streaming = true;
        std::string error;
        ASSERT_TRUE(clip->Open(c.file.empty() ? (dir / "tone.wav").string() : c.file, error)) << error;
        Twin heard(clip, c, true), counted(clip, c, false);
        ASSERT_TRUE(heard.Source().IsPlaying()) << c.name;
        const int ticks = static_cast<int>((c.enableMixAt > 0.0f ? 0.6f : 3.5f) / kTick);
        for (int tick = 1; tick <= ticks; ++tick) {
            const float t = static_cast<float>(tick) * kTick;
            if (c.loopFor > 0.0f && t >= c.loopFor) heard.Source().loop = counted.Source().loop = false;
            if (c.enableMixAt > 0.0f && std::fabs(t - c.enableMixAt) < kTick / 2)
                host::AudioSystem::For(counted.Engine()).EnableMixOutput();
            heard.Engine().Frame(kTick);
            counted.Engine().Frame(kTick);
            ASSERT_EQ(counted.Source().IsPlaying(), heard.Source().IsPlaying()) << c.name << ", tick " << tick;
            ASSERT_EQ(counted.Source().Time(), heard.Source().Time()) << c.name << ", tick " << tick;
        }
        EXPECT_EQ(heard.Source().IsPlaying(), c.enableMixAt > 0.0f) << c.name << ": the play never ended";
        if (c.enableMixAt > 0.0f) {
            std::vector<float> out(2 * 512);
            host::AudioSystem::For(counted.Engine()).GetMixer().Render(out.data(), 512);
            float peak = 0.0f;
            for (float s : out) peak = std::max(peak, std::fabs(s));
            EXPECT_GT(peak, 0.1f) << c.name;
        }
    }
}

}  // namespace
