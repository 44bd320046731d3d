// The mixer on its own: exposed parameters, what a voice sounds like for each setting, and the
// limits of the voice table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/audio/Mixer.h"

namespace {

constexpr int kRate = 48000;

class MixerTest : public ::testing::Test {
protected:
    MixerTest() : mixer_(kRate) {}

    // Starts a voice on `data` (mono unless said) with unit gains.
    int Start(const std::vector<float>& data, int channels = 1, double step = 1.0, bool loop = false,
              int64_t delay = 0) {
        const int v = mixer_.AcquireVoice();
        host::VoiceControl& c = mixer_.Control(v);
        // A voice starts from its start frame when its serial changes, so setting active alone is
        // not enough to begin or restart one.
        ++c.serial;
        c.active = true;
        // Only a pointer is handed over, so the caller's vector has to stay alive and unresized
        // through every later render. That is why the tests keep their samples in locals.
        c.data = data.data();
        c.frames = static_cast<int64_t>(data.size()) / channels;
        c.channels = channels;
        c.step = step;
        c.loop = loop;
        c.delay = delay;
        c.start = 0.0;
        return v;
    }
    std::vector<float> Render(int frames) {
        // Control changes reach the mixing side only through Exchange, and Status is brought back
        // the same way, hence one call on each side of the render. Tests can edit Control before
        // calling this and read Status straight after it.
        mixer_.Exchange();
        // The buffer starts at 7.0, a value no test expects, so frames the mixer failed to write
        // cannot pass for silence.
        std::vector<float> out(static_cast<size_t>(2 * frames), 7.0f);
        mixer_.Render(out.data(), frames);
        mixer_.Exchange();
        return out;
    }
    // Frames until the voice's status says it has stopped, rendering `block` frames at a time.
    int FramesUntilStopped(int voice, int block, int limit) {
        int frames = 0;
        mixer_.Exchange();
        while (frames < limit) {
            // A null output advances the voice without mixing samples. The voice is checked once
            // per block, so the result is a multiple of the block size and can exceed the true
            // length by up to a block; -1 means it was still playing at the limit.
            mixer_.Render(nullptr, block);
            frames += block;
            mixer_.Exchange();
            if (!mixer_.Status(voice).playing) return frames;
        }
        return -1;
    }

    host::Mixer mixer_;
};

TEST_F(MixerTest, ExposedParametersByName) {
    for (const char* name : {"Music Volume", "Overlay Music Volume", "Sound FX Volume", "UI Volume", "Env Volume"}) {
        // Starting from 1.0 proves that GetFloat wrote the 0.0 checked below.
        float db = 1.0f;
        ASSERT_TRUE(mixer_.GetFloat(name, db)) << name;
        EXPECT_EQ(db, 0.0f);
        ASSERT_TRUE(mixer_.SetFloat(name, -12.5f));
        ASSERT_TRUE(mixer_.GetFloat(name, db));
        EXPECT_EQ(db, -12.5f);
    }
    float db = 0.0f;
    // Unknown names are refused, and the lookup is case-sensitive, as the lower-case name on the
    // next line shows. The UI group then reads -12.5 because the loop above set it by name.
    EXPECT_FALSE(mixer_.SetFloat("Master Volume", 0.0f));
    EXPECT_FALSE(mixer_.GetFloat("music volume", db));
    EXPECT_EQ(mixer_.GroupDecibels(host::AudioGroup::UI), -12.5f);
}

TEST_F(MixerTest, MonoGoesToBothSidesAndTheRestIsSilent) {
    const std::vector<float> dc(100, 0.5f);
    Start(dc);
    const std::vector<float> out = Render(150);
    for (int i = 0; i < 100; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], 0.5f) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], 0.5f) << i;
    }
    for (int i = 100; i < 150; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
}

TEST_F(MixerTest, GainMatrixRoutesStereo) {
    std::vector<float> lr;
    for (int i = 0; i < 64; ++i) lr.insert(lr.end(), {0.25f, -0.5f});
    const int v = Start(lr, 2);
    // The first and last gains carry left to left and right to right, the middle two cross over.
    // With only the middle ones at 1, an input of 0.25, -0.5 comes out as -0.5, 0.25.
    mixer_.Control(v).gain = {0.0f, 1.0f, 1.0f, 0.0f};  // swap the sides
    const std::vector<float> out = Render(32);
    EXPECT_FLOAT_EQ(out[0], -0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
}

TEST_F(MixerTest, GroupVolumeInDecibels) {
    const std::vector<float> dc(1000, 0.5f);
    const int v = Start(dc);
    mixer_.Control(v).group = host::AudioGroup::Music;
    // -20 dB is a factor of 0.1, so 0.5 becomes 0.05. The volume is set before the voice's first
    // render and applies in full from its first frame.
    mixer_.SetFloat("Music Volume", -20.0f);
    std::vector<float> out = Render(100);
    EXPECT_NEAR(out[0], 0.05f, 1e-6f);
    // -80 dB has to give exact silence, not the 0.00005 that the plain formula would leave. Only
    // 300 of the clip's 1000 frames are rendered in this test, so the zero comes from the volume
    // and not from the clip ending.
    mixer_.SetFloat("Music Volume", -80.0f);
    Render(100);  // glides down over one buffer
    out = Render(100);
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(MixerTest, PitchChangesHowLongAClipLasts) {
    const std::vector<float> second(kRate, 0.1f);
    struct Case {
        double step;
        int frames;
    };
    // The expected length is 48000 divided by the size of the step: 24000 frames at 2.0, 96000 at
    // 0.5, and 48000 at -1.0 when starting from frame 47999. The tolerance of 16 is the block size
    // used for polling.
    for (const Case c : {Case{1.0, kRate}, Case{2.0, kRate / 2}, Case{0.5, 2 * kRate}, Case{-1.0, kRate}}) {
        const int v = Start(second, 1, c.step);
        if (c.step < 0) mixer_.Control(v).start = kRate - 1;  // backwards from the end
        EXPECT_NEAR(FramesUntilStopped(v, 16, 4 * kRate), c.frames, 16) << "step " << c.step;
        mixer_.ReleaseVoice(v);
    }
}

TEST_F(MixerTest, DelayIsExactAndLoopsKeepPlaying) {
    std::vector<float> ramp(10);
    // The values run from 0.1 to 1.0, all different and none zero, so a wrong index or a delay
    // that is off by one frame shows up.
    for (int i = 0; i < 10; ++i) ramp[static_cast<size_t>(i)] = 0.1f * static_cast<float>(i + 1);
    Start(ramp, 1, 1.0, true, 5);
    const std::vector<float> out = Render(30);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[2 * i], 0.0f) << i;
    // Output frame 5 plays ramp[0], frame 14 plays ramp[9] and frame 15 is back at ramp[0], with
    // no gap at the wrap.
    for (int i = 5; i < 30; ++i) EXPECT_FLOAT_EQ(out[2 * i], ramp[static_cast<size_t>((i - 5) % 10)]) << i;
}

TEST_F(MixerTest, StopFadesOverOneBufferAndRestartUsesTheNewSerial) {
    const std::vector<float> dc(10000, 0.5f);
    const int v = Start(dc);
    Render(64);
    // Clearing active without touching the serial asks for a stop. The next render starts near the
    // old level and fades within that one buffer: an even fall from 0.5 over 64 frames would leave
    // about 0.008 at the last.
    mixer_.Control(v).active = false;
    std::vector<float> out = Render(64);
    EXPECT_GT(out[0], 0.4f);
    EXPECT_LT(out[2 * 63], 0.02f);
    EXPECT_FALSE(mixer_.Status(v).playing);
    out = Render(64);
    EXPECT_EQ(out[0], 0.0f);
    // Bumping the serial starts it afresh from its start frame.
    ++mixer_.Control(v).serial;
    mixer_.Control(v).active = true;
    out = Render(64);
    // A restart begins at full level, with no fade in. The position of 64 checked below shows it
    // began at frame 0 again and did not resume where it stopped.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_EQ(mixer_.Status(v).serial, mixer_.Control(v).serial);
    EXPECT_DOUBLE_EQ(mixer_.Status(v).position, 64.0);
}

// The device thread may skip frames: a stop published over several exchanges with no render
// between them still fades the voice out at the next render, and an idle voice next to a playing
// one comes back when restarted.
TEST_F(MixerTest, AStopMissedByTheMixingSideStillFadesAndIdleVoicesRestart) {
    const std::vector<float> dc(10000, 0.5f);
    const int idle = Start(dc);
    const int v = Start(dc);
    Render(64);
    mixer_.Control(idle).active = false;
    mixer_.Control(v).active = false;
    // These exchanges come on top of the one inside Render, so the stop is several publications
    // old when the mixing side first sees it. A stop noticed only as a change between the last two
    // publications would be lost here.
    for (int i = 0; i < 3; ++i) mixer_.Exchange();
    std::vector<float> out = Render(64);
    // Two voices at 0.5 add up to 1.0, so a first frame above 0.8 shows that both fade from their
    // full level.
    EXPECT_GT(out[0], 0.8f);
    EXPECT_LT(out[2 * 63], 0.02f);
    EXPECT_FALSE(mixer_.Status(v).playing);
    EXPECT_FALSE(mixer_.Status(idle).playing);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Render(64)[0], 0.0f);

    ++mixer_.Control(v).serial;
    mixer_.Control(v).active = true;
    out = Render(64);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_TRUE(mixer_.Status(v).playing);
    EXPECT_DOUBLE_EQ(mixer_.Status(v).position, 64.0);
    EXPECT_FALSE(mixer_.Status(idle).playing);
}

TEST_F(MixerTest, OutputIsLimitedAndBadNumbersAreSilenced) {
    const std::vector<float> loud(100, 0.9f);
    Start(loud);
    Start(loud);
    const int nan = Start(loud);
    // The two good voices sum to 1.8 and are held at 1.0. A single NaN reaching the sum would make
    // the comparisons below fail, so this voice must add nothing, whether the bad number is in its
    // gains or its step.
    mixer_.Control(nan).gain = {NAN, 0.0f, 0.0f, NAN};
    mixer_.Control(nan).step = NAN;
    const std::vector<float> out = Render(50);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.0f);
}

TEST_F(MixerTest, VoiceTableIsBounded) {
    std::vector<int> voices;
    for (int i = 0; i < host::Mixer::kMaxVoices; ++i) voices.push_back(mixer_.AcquireVoice());
    EXPECT_EQ(mixer_.AcquireVoice(), -1);
    EXPECT_EQ(mixer_.BusyVoices(), host::Mixer::kMaxVoices);
    mixer_.ReleaseVoice(voices[7]);
    mixer_.ReleaseVoice(voices[7]);  // twice is harmless
    // The freed slot is handed out once and the next request gets -1, which proves that the double
    // release did not count as two free voices.
    EXPECT_EQ(mixer_.AcquireVoice(), voices[7]);
    EXPECT_EQ(mixer_.AcquireVoice(), -1);
}

TEST_F(MixerTest, AStreamedVoicePlaysFramesAsTheyArriveWaitsWhenDryAndEndsWhenFinished) {
    host::StreamBuffer stream(1, 512);
    std::vector<float> frames(350);
    // The frames run from 0.001 to 0.350, distinct and never zero, so dropping zeros from the
    // output leaves just the stream's own frames and a repeat or a gap would show in the
    // comparison.
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<float>(i + 1) / 1000.0f;
    stream.Write(frames.data(), 300);
    const int v = mixer_.AcquireVoice();
    host::VoiceControl& c = mixer_.Control(v);
    ++c.serial;
    c.active = true;
    c.stream = &stream;
    c.frames = 350;
    std::vector<float> heard;
    // Block 0 plays 200 frames; block 1 plays the remaining 100 and then 100 of silence. Block 2
    // gets the last 50 and ends, and block 3 is silent. Running dry must not stop the voice: it is
    // over only once Finish has been called and the buffer is empty.
    for (int block = 0; block < 4; ++block) {
        if (block == 2) {
            // Decoding catches up and reaches the end of the clip.
            EXPECT_TRUE(mixer_.Status(v).playing);
            stream.Write(frames.data() + 300, 50);
            stream.Finish();
        }
        const std::vector<float> out = Render(200);
        for (size_t i = 0; i < out.size(); i += 2) {
            EXPECT_EQ(out[i], out[i + 1]);
            if (out[i] != 0.0f) heard.push_back(out[i]);
        }
    }
    // Every frame once, in order, with silence where it ran dry; then the voice is over.
    EXPECT_EQ(heard, frames);
    EXPECT_FALSE(mixer_.Status(v).playing);
    EXPECT_EQ(stream.Available(), 0);
}

// The silent device only counts a stream's frames; its clock and end must be those of the mix.
TEST(MixerStreamTest, CountingAStreamKeepsTheClockAndEndOfMixingIt) {
    struct Case {
        const char* name;
        double step, start;
        bool loop;
        int64_t feed;  // frames decoded before each block of 97
    };
    for (const Case c : {Case{"own rate, looped", 1.0, 0.0, true, 256}, Case{"own rate", 1.0, 0.0, false, 256},
                         Case{"decoding behind", 1.0, 0.0, true, 60},
                         Case{"started past the length", 1.0, 260.0, true, 256},
                         Case{"half a frame in", 1.0, 0.5, true, 256}, Case{"slower", 0.75, 0.0, true, 256}}) {
        // One mixer renders into a buffer and the other with a null output. Rendering uses up a
        // stream's frames, so each needs a stream of its own, fed alike.
        host::Mixer mixed(48000), counted(48000);
        host::StreamBuffer mixedStream(1, 256), countedStream(1, 256);
        for (host::Mixer* m : {&mixed, &counted}) {
            host::VoiceControl& v = m->Control(m->AcquireVoice());
            ++v.serial;
            v.active = true;
            v.stream = m == &mixed ? &mixedStream : &countedStream;
            v.frames = 250;
            v.step = c.step;
            v.start = c.start;
            v.loop = c.loop;
            m->Exchange();
        }
        std::vector<float> data(256, 0.5f), out(2 * 97);
        int64_t written = 0;
        // 20 blocks of 97 make 1940 frames, enough for the slowest cases to end: 700 frames at
        // step 0.75 take about 934 output frames, and feeding 60 per block takes 12 blocks.
        for (int block = 0; block < 20; ++block) {
            // Decoding keeps ahead or falls behind, then ends at 700 frames.
            const int64_t n = std::min<int64_t>({countedStream.Space(), c.feed, 700 - written});
            for (host::StreamBuffer* s : {&mixedStream, &countedStream}) {
                s->Write(data.data(), std::min(n, s->Space()));
                if (written + n >= 700) s->Finish();
            }
            written += n;
            mixed.Render(out.data(), 97);
            counted.Render(nullptr, 97);
            mixed.Exchange();
            counted.Exchange();
            ASSERT_EQ(counted.Status(0).playing, mixed.Status(0).playing) << c.name << ", block " << block;
            // Positions are compared exactly, not within a tolerance, so counting must advance the
            // clock just as mixing does, block by block, including across loop wraps and
            // fractional starts.
            ASSERT_EQ(counted.Status(0).position, mixed.Status(0).position) << c.name << ", block " << block;
        }
        EXPECT_FALSE(mixed.Status(0).playing) << c.name;
    }
}

}  // namespace
