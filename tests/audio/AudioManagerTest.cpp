// The audio manager and its voices in a headless engine, frame by frame at 60 fps: creation from
// the resource, pooling, finishing times, delays, fades, the play queue, the mixer volumes, scene
// loads and the trace.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "audio/AudioManager.h"
#include "audio/AudioUnit.h"
#include "host/Trace.h"
#include "host/audio/AudioSystem.h"
#include "tests/audio/AudioFixture.h"

namespace {

using testaudio::AudioFixture;

// Times are counted in frames: a sound of s seconds at pitch p is over after 60 * s / p frames.
// Parked voices are kept, so a raw pointer to one stays usable, while a destroyed voice can only
// be asked about by its id.
class AudioManagerTest : public AudioFixture {};

TEST_F(AudioManagerTest, FirstPlayCreatesTheManagerAndVoicesAreReusedOldestParkedFirst) {
    // The scene holds no manager; the play below has to create it from the resource.
    EXPECT_EQ(engine_->FindObject("Audio"), nullptr);
    auto second = Def(1.0f);
    audio::AudioUnit* first = second->Play();
    ASSERT_TRUE(first);
    audio::AudioManager& manager = Manager();
    EXPECT_EQ(engine_->FindObject("Audio"), &manager.Object());
    EXPECT_EQ(manager.AudioUnits().size(), 1u);
    EXPECT_EQ(first->Object().Parent(), manager.playingArea.Get());
    // One second is 60 frames, so the voice parks within this call.
    Frames(60);
    EXPECT_TRUE(first->IsParked());
    EXPECT_EQ(first->Object().Parent(), manager.idleArea.Get());
    EXPECT_EQ(second->Play(), first);

    // The long sound starts first but parks last; the next plays take the voices in parking order.
    Frames(60);
    // The long sound takes the one idle voice and the short one needs a second. They park after
    // 120 and 30 frames, so 121 frames see both idle, the short one's voice first.
    audio::AudioUnit* longer = Def(2.0f)->Play();
    audio::AudioUnit* shorter = Def(0.5f)->Play();
    EXPECT_NE(longer, shorter);
    Frames(121);
    EXPECT_TRUE(longer->IsParked());
    EXPECT_TRUE(shorter->IsParked());
    EXPECT_EQ(manager.IdleCount(), 2u);
    // The voice parked first comes out first; taking the latest parked would swap these two
    // results.
    EXPECT_EQ(second->Play(), shorter);
    EXPECT_EQ(second->Play(), longer);
    EXPECT_EQ(manager.AudioUnits().size(), 2u);
}

TEST_F(AudioManagerTest, WithoutRecyclingEveryPlayMakesAVoiceAndFinishedOnesAreDestroyed) {
    audio::AudioManager& manager = Manager();
    manager.enableRecycle = false;
    auto def = Def(0.5f);
    for (size_t n = 1; n <= 3; ++n) {
        audio::AudioUnit* unit = def->Play();
        ASSERT_TRUE(unit);
        // The id is saved while the voice lives, as the pointer is dead once the sound has
        // finished.
        const host::ObjectId id = unit->Object().Id();
        // The size reaches n although the voices of the earlier rounds are already destroyed, so
        // the list counts voices made and not voices alive.
        EXPECT_EQ(manager.AudioUnits().size(), n);
        // Half a second is 30 frames; the extra one leaves room for the destruction to take
        // effect.
        Frames(31);
        EXPECT_EQ(engine_->Find(id), nullptr) << "play " << n;
    }
    EXPECT_EQ(manager.IdleCount(), 0u);
}

TEST_F(AudioManagerTest, AVoiceFinishesWhenItsClipHasPlayedAtItsPitch) {
    struct Case {
        float pitch;
        int frame;  // 2 s of clip at this speed, at 60 fps
    };
    // Two seconds of clip take 2 / pitch seconds: 4 s or 240 frames at 0.5, and 1.33 s or 80
    // frames at 1.5.
    for (const Case c : {Case{0.5f, 240}, Case{1.0f, 120}, Case{1.5f, 80}}) {
        audio::AudioUnit* unit = Def(2.0f, c.pitch)->Play();
        ASSERT_TRUE(unit);
        EXPECT_FLOAT_EQ(unit->Source()->pitch, c.pitch);
        const int parked = FramesUntil([&] { return unit->IsParked(); }, 400);
        // One frame of slack allows for rounding in the summed frame times. A voice that did not
        // park gives -1 and fails as well.
        EXPECT_NEAR(parked, c.frame, 1) << "pitch " << c.pitch;
        EXPECT_FALSE(unit->IsPlaying());
    }
}

TEST_F(AudioManagerTest, StartDelayComesBeforeTheSoundAndTheFinish) {
    auto def = Def(1.0f);
    // Equal bounds leave the draw no room, so the delay is exactly 0.4 s, or 24 frames.
    def->delay = {0.4f, 0.4f};
    audio::AudioUnit* unit = def->Play();
    EXPECT_FLOAT_EQ(unit->CurrentDelay(), 0.4f);
    Frames(25);
    // A voice waiting out its delay already counts as playing, though its source still stands at
    // 0.
    EXPECT_TRUE(unit->IsPlaying());
    EXPECT_EQ(unit->Source()->Time(), 0.0f);
    Frames(1);
    EXPECT_GT(unit->Source()->Time(), 0.0f);
    // 24 frames of delay and 60 of sound make 84; the 26 frames already run are added to those
    // counted here.
    EXPECT_NEAR(FramesUntil([&] { return unit->IsParked(); }, 200) + 26, 84, 1);
}

TEST_F(AudioManagerTest, FadeInRaisesTheSourceVolumeFrameByFrame) {
    auto def = Def(2.0f);
    def->volume = 0.8f;
    // The first value is the fade-in in seconds, the second the fade-out.
    def->fade = {0.5f, 0.0f};
    audio::AudioUnit* unit = def->Play(host::Vec3(0.0f), 0.5f);
    EXPECT_EQ(unit->Volume(), 0.0f);
    int frame = 0;
    // A fade of 0.5 s spans 30 frames, so 29, 30 and 31 straddle its end. At frame 10 the expected
    // volume is 0.8 * 1/3 * 0.5, about 0.133, and from frame 30 on it stays at 0.4.
    for (const int k : {1, 10, 29, 30, 31}) {
        // The list holds absolute frame numbers, so only the difference from the last one is run.
        Frames(k - frame);
        frame = k;
        // The voice's Volume reads the source: draw x fade x factor.
        EXPECT_NEAR(unit->Volume(), 0.8f * std::min(1.0f, k / 30.0f) * 0.5f, 1e-5f) << "frame " << k;
    }
}

TEST_F(AudioManagerTest, StopFadesOutLoopsOrEndsAtOnce) {
    auto fading = Def(1.0f);
    fading->loop = true;
    fading->fade = {0.0f, 1.0f};
    audio::AudioUnit* unit = fading->Play();
    // 90 frames go well past the end of the one-second clip, where a sound that does not loop
    // would have parked.
    Frames(90);
    EXPECT_TRUE(unit->IsPlaying());  // a loop has no finishing call
    unit->Stop();
    EXPECT_TRUE(unit->IsFadingOut());
    // The fade-out of 1 s loses 1/60 per frame, so it stands at 0.5 after 30 frames. The voice
    // must stay out of the idle ones until the 60th frame.
    for (int k = 1; k < 60; ++k) {
        Frames(1);
        ASSERT_NEAR(unit->FadeVolumeMultiplier(), 1.0f - k / 60.0f, 1e-5f) << "frame " << k;
        ASSERT_FALSE(unit->IsParked()) << "frame " << k;
    }
    Frames(1);
    EXPECT_TRUE(unit->IsParked());
    EXPECT_FALSE(unit->IsPlaying());

    // The parked voice takes the next sound with no fade-out left over.
    auto plain = Def(1.0f);
    plain->loop = true;
    EXPECT_EQ(plain->Play(), unit);
    EXPECT_FALSE(unit->IsFadingOut());
    Frames(30);
    EXPECT_EQ(unit->FadeVolumeMultiplier(), 1.0f);
    // With no fade-out set, Stop parks the voice inside the call; no frame runs before the checks.
    unit->Stop();
    EXPECT_TRUE(unit->IsParked());
    EXPECT_FALSE(unit->IsPlaying());
}

TEST_F(AudioManagerTest, ANonLoopingClipStartsFadingWhenItsRemainingTimeReachesTheFadeOut) {
    auto def = Def(3.0f);
    def->fade = {0.0f, 0.5f};
    audio::AudioUnit* unit = def->Play();
    // These hold the source time after the last two frames before the fade began. The fade is due
    // at 3.0 - 0.5 = 2.5 s, so the later one must have reached 2.5 and the earlier one must not.
    double timeSeen = 0.0, timeSeenBefore = 0.0;
    const int frame = FramesUntil(
        [&] {
            if (unit->IsFadingOut()) return true;
            timeSeenBefore = timeSeen;
            timeSeen = unit->Source()->Time();
            return false;
        },
        200);
    ASSERT_GT(frame, 0);
    // The voice's step that frame read the time of the frame before.
    EXPECT_GE(timeSeen, 2.5 - 1e-4);
    EXPECT_LT(timeSeenBefore, 2.5);
}

TEST_F(AudioManagerTest, KeptVoicesSurviveRestartsAndSecondStops) {
    auto def = Def(1.0f);
    audio::AudioUnit* unit = def->Play();
    Frames(30);
    // The first finish was due at frame 60, and the restart at frame 30 moves it to 90. The check
    // 45 frames later, at frame 75, lies between the two, and the 15 frames after that reach the
    // new end.
    unit->Play();  // restarted: the first sound's finishing call must not end the second
    Frames(45);
    EXPECT_FALSE(unit->IsParked());
    EXPECT_TRUE(unit->IsPlaying());
    Frames(15);
    EXPECT_TRUE(unit->IsParked());
    unit->Stop();  // a second finish of a parked voice
    EXPECT_EQ(Manager().IdleCount(), 1u);
    // Had the second finish parked the voice twice, both plays would get the same one.
    EXPECT_NE(def->Play(), def->Play());
}

TEST_F(AudioManagerTest, RandomStartPositionStaysInsideTheClip) {
    auto def = Def(1.0f);
    def->randomStartPos = true;
    def->loop = true;
    int moved = 0;
    for (int i = 0; i < 20; ++i) {
        audio::AudioUnit* unit = def->Play();
        const int start = unit->Source()->TimeSamples();
        ASSERT_GE(start, 0);
        // The clip lasts one second, so its length in samples equals the clip rate.
        ASSERT_LE(start, testaudio::kClipRate);
        moved += start > 0;
    }
    // A draw may land on 0 by chance, so not all 20 plays are required to have moved.
    EXPECT_GT(moved, 15);
}

TEST_F(AudioManagerTest, PlayQueueHoldsMaxPlusOneAndPlaysOnePerGap) {
    audio::AudioManager& manager = Manager();
    auto def = Def(1.0f);
    // The queue's bound is 2, yet three requests are held; the fourth is dropped.
    for (int i = 0; i < 4; ++i) manager.PlayQueued(host::Vec3(1.0f, 2.0f, 3.0f), def, 1.0f);
    EXPECT_EQ(manager.PlayQueueLength(), 3u);
    struct Step {
        int frame;
        size_t waiting;
    };
    int frame = 0;
    // The gap of 0.1 s is six frames, so requests leave at frames 6, 12 and 18. The steps look
    // just before and at each of these, then well after the queue is empty.
    for (const Step s : {Step{5, 3}, Step{6, 2}, Step{11, 2}, Step{12, 1}, Step{17, 1}, Step{18, 0}, Step{40, 0}}) {
        Frames(s.frame - frame);
        frame = s.frame;
        EXPECT_EQ(manager.PlayQueueLength(), s.waiting) << "frame " << s.frame;
    }
    // Each sound lasts 60 frames and only 40 have run, so no voice was free for reuse and each
    // request made its own.
    ASSERT_EQ(manager.AudioUnits().size(), 3u);
    const host::Vec3 at = manager.AudioUnits()[0]->Position();
    // The request's x and y are kept, while its z of 3 becomes 0.
    EXPECT_EQ(at, host::Vec3(1.0f, 2.0f, 0.0f));
}

TEST_F(AudioManagerTest, VolumePropertiesSetTheMixerInDecibels) {
    audio::AudioManager& manager = Manager();
    host::Mixer& mixer = host::AudioSystem::For(*engine_).GetMixer();
    auto db = [&](const char* name) {
        // The starting value is one the checks below do not expect, so a GetFloat that wrote
        // nothing would show.
        float value = 123.0f;
        EXPECT_TRUE(mixer.GetFloat(name, value));
        return value;
    };
    EXPECT_EQ(db("Music Volume"), 0.0f);  // nothing is written until a property is set
    struct Case {
        float volume, decibels;
    };
    // The volume is clamped to 0..1 and mapped linearly onto -70..0 dB: 0.5 gives -35 and 0.25
    // gives -52.5. The property itself reads back unclamped, so 1.5 stays 1.5 while the mixer gets
    // 0.
    for (const Case c : {Case{0.5f, -35.0f}, Case{0.0f, -70.0f}, Case{1.5f, 0.0f}, Case{-1.0f, -70.0f}}) {
        manager.SetMusicVolume(c.volume);
        EXPECT_FLOAT_EQ(manager.MusicVolume(), c.volume);
        EXPECT_FLOAT_EQ(db("Music Volume"), c.decibels);
        EXPECT_FLOAT_EQ(db("Overlay Music Volume"), c.decibels);
    }
    // Setting the music volume must leave the other parameters alone. Music drives two of them,
    // effects drive the sound effects and the UI, and the environment drives one.
    EXPECT_FLOAT_EQ(db("Sound FX Volume"), 0.0f);
    manager.SetSfxVolume(0.25f);
    EXPECT_FLOAT_EQ(db("Sound FX Volume"), -52.5f);
    EXPECT_FLOAT_EQ(db("UI Volume"), -52.5f);
    EXPECT_FLOAT_EQ(db("Env Volume"), 0.0f);
    manager.SetEnvVolume(0.75f);
    EXPECT_FLOAT_EQ(db("Env Volume"), -17.5f);
    EXPECT_FLOAT_EQ(db("Music Volume"), -70.0f);
    EXPECT_EQ(manager.NextAudioID(), 1);
    EXPECT_EQ(manager.NextAudioID(), 2);
}

TEST_F(AudioManagerTest, PlayByNameOnlyFindsTheNameTable) {
    audio::AudioManager& manager = Manager();
    EXPECT_EQ(manager.Play("Nope"), nullptr);
    EXPECT_EQ(manager.Play("listonly"), nullptr);
    // A null definition gives a null voice, as an unknown name does, and none of the three failed
    // plays leaves a voice behind.
    EXPECT_EQ(manager.Play(std::shared_ptr<audio::AudioData>()), nullptr);
    EXPECT_TRUE(manager.AudioUnits().empty());
    audio::AudioUnit* unit = manager.Play("Click");
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit->IsPlaying());
    EXPECT_EQ(manager.AudioUnits().size(), 1u);
}

TEST_F(AudioManagerTest, ASceneLoadTakesTheManagerAndTheNextPlayMakesANewOne) {
    auto def = Def(5.0f);
    audio::AudioUnit* unit = def->Play();
    // Both ids are taken before the load, since the objects behind the pointers are gone after it.
    const host::ObjectId oldManager = Manager().Object().Id();
    const host::ObjectId oldVoice = unit->Object().Id();
    Frames(1);
    // The new scene is checked only after the next frame has run. Index 1 is the second scene of
    // build.json, named "B".
    engine_->LoadScene(1);
    Frames(1);
    EXPECT_EQ(engine_->ActiveSceneName(), "B");
    EXPECT_EQ(engine_->Find(oldManager), nullptr);
    EXPECT_EQ(engine_->Find(oldVoice), nullptr);
    // The sound of 5 s was still running, so its mixer voice has to be released along with the
    // object.
    EXPECT_EQ(host::AudioSystem::For(*engine_).GetMixer().BusyVoices(), 0);
    ASSERT_TRUE(def->Play());
    audio::AudioManager& fresh = Manager();
    EXPECT_NE(fresh.Object().Id(), oldManager);
    EXPECT_EQ(fresh.AudioUnits().size(), 1u);
}

TEST_F(AudioManagerTest, TraceNamesTheSoundAndTheVoice) {
    const std::string path = (testaudio::FreshDir("audio_trace") / "trace.jsonl").string();
    std::string error;
    ASSERT_TRUE(engine_->GetTrace().Open(path, error)) << error;
    audio::AudioUnit* unit = Manager().Play("Click");
    ASSERT_TRUE(unit);
    const std::string voice = std::to_string(unit->Object().Id().index);
    Frames(10);
    // With recycling off, the second click ends in a "destroyed" event, where the first one ended
    // in "parked".
    Manager().enableRecycle = false;
    Manager().Play("Click");
    Frames(10);
    // The trace is closed before the file is read back, so that everything written is in it.
    engine_->GetTrace().Close();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string trace = text.str();
    // The trace carries the definition's own name "click", not the catalogue key "Click" it was
    // played by.
    EXPECT_NE(trace.find(R"("ev":"sound","name":"click","voice":)" + voice), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("ev":"voice","event":"parked","voice":)" + voice), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("ev":"voice","event":"destroyed")"), std::string::npos) << trace;
}

// Runs on the shipped assets. SetUp repeats the base's steps but loads no scene, so the manager
// made from the shipped resource is all these tests rely on.
class ShippedAudioTest : public AudioFixture {
protected:
    std::string AssetsRoot() const override { return SMOOCH_ASSETS_DIR; }
    void SetUp() override {
        host::SetLogQuiet(true);
        audio::RegisterAudioTypes(host::TypeRegistry::Global());
        host::EngineConfig config;
        config.assetsRoot = AssetsRoot();
        engine_ = std::make_unique<host::Engine>(config);
    }
};

TEST_F(ShippedAudioTest, EveryNamedSoundPlaysAClipWithSound) {
    audio::AudioManager& manager = Manager();
    ASSERT_TRUE(manager.category);
    manager.category->Load();
    // The count is part of the test: adding or removing a named sound means changing it here.
    EXPECT_EQ(manager.category->AudioDataDictionary().size(), 10u);
    for (const auto& [name, def] : manager.category->AudioDataDictionary()) {
        ASSERT_TRUE(def) << name;
        audio::AudioUnit* unit = manager.Play(name);
        ASSERT_TRUE(unit) << name;
        const host::AudioClip* clip = unit->Source()->clip.get();
        ASSERT_TRUE(clip) << name;
        EXPECT_TRUE(clip->IsDataLoaded()) << name;
        // The length check catches a clip that loads but holds next to nothing.
        EXPECT_GT(clip->Length(), 0.05f) << name;
        EXPECT_TRUE(unit->IsPlaying()) << name;
    }
}

}  // namespace
