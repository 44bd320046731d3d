// Sampling of keyframe tracks and the passing of clip events.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/anim/AnimationClip.h"

namespace {

host::AnimationTrack Track(host::Interpolation interpolation, std::vector<float> times, std::vector<float> values) {
    host::AnimationTrack t;
    t.interpolation = interpolation;
    t.times = std::move(times);
    t.values = std::move(values);
    t.ComputeSlopes();
    return t;
}

TEST(AnimationTrackTest, SamplesBetweenAndOutsideTheKeys) {
    using host::Interpolation;
    // A lean forward and back: the shape of a kiss.
    const host::AnimationTrack linear = Track(Interpolation::Linear, {0.0f, 0.5f, 1.0f}, {0.0f, 0.3f, 0.0f});
    const host::AnimationTrack smooth = Track(Interpolation::Smooth, {0.0f, 0.5f, 1.0f}, {0.0f, 0.3f, 0.0f});
    // A rise through three keys: the middle key is passed with the neighbours' slope.
    const host::AnimationTrack rise = Track(Interpolation::Smooth, {0.0f, 1.0f, 2.0f}, {0.0f, 1.0f, 4.0f});
    struct Case {
        const host::AnimationTrack* track;
        float time;
        float expected;
    };
    const Case cases[] = {
        {&linear, -1.0f, 0.0f},  {&linear, 0.0f, 0.0f},   {&linear, 0.25f, 0.15f}, {&linear, 0.5f, 0.3f},
        {&linear, 0.75f, 0.15f}, {&linear, 2.0f, 0.0f},
        // Hermite with flat ends and a flat peak: smoothstep on each half.
        {&smooth, 0.25f, 0.15f}, {&smooth, 0.125f, 0.3f * 0.15625f}, {&smooth, 0.5f, 0.3f},
        {&smooth, 0.875f, 0.3f * 0.15625f},
        // Slope 2 at the middle key: half-way values 0.5 - 0.125 * 2 and 2.5 + 0.125 * 2.
        {&rise, 1.0f, 1.0f},     {&rise, 0.5f, 0.25f},    {&rise, 1.5f, 2.75f},
        // A time that is not a number holds the first key (it must not search past the last).
        {&rise, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.track->Sample(c.time), c.expected, 1e-5f) << "t=" << c.time;
}

// A caller's kept key, right, stale or out of range, never changes a sample's bits.
TEST(AnimationTrackTest, AKeptKeyGivesTheSampleASearchGives) {
    const host::AnimationTrack track =
        Track(host::Interpolation::Smooth, {0.0f, 0.25f, 0.5f, 1.0f, 2.0f}, {0.0f, 1.0f, -1.0f, 3.0f, 2.0f});
    const float times[] = {0.1f, 0.2f, 0.25f, 0.3f, 0.9f, 1.0f, 1.5f, 0.05f, 2.0f, 3.0f, 0.6f,
                           std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.7f};
    for (size_t start : {size_t{0}, size_t{3}, size_t{4}, size_t{99}, SIZE_MAX}) {
        size_t key = start;
        for (float t : times) {
            const float kept = track.Sample(t, key), searched = track.Sample(t);
            EXPECT_EQ(std::memcmp(&kept, &searched, sizeof kept), 0) << "t=" << t << " from key " << start;
        }
    }
}

TEST(AnimationTrackTest, SmoothIsFlatAtAPeakAndDoesNotOvershootIt) {
    const host::AnimationTrack smooth = Track(host::Interpolation::Smooth, {0.0f, 0.5f, 1.0f}, {0.0f, 0.3f, 0.0f});
    for (float t = 0.0f; t <= 1.0f; t += 1.0f / 64)
        EXPECT_LE(smooth.Sample(t), 0.3f + 1e-6f) << t;
    EXPECT_NEAR(smooth.Sample(0.49f), smooth.Sample(0.51f), 1e-6f);
}

std::vector<std::string> Passed(const host::AnimationClip& clip, double from, double to, bool loop, bool start) {
    std::vector<const host::AnimationEvent*> out;
    clip.CollectEvents(from, to, loop, start, out);
    std::vector<std::string> names;
    for (const auto* e : out) names.push_back(e->function);
    return names;
}

TEST(AnimationClipTest, EventsFireOncePerPass) {
    host::AnimationClip clip;
    clip.length = 1.0f;
    clip.events = {{0.0f, "Start"}, {0.5f, "Mid"}, {1.0f, "End"}};
    using V = std::vector<std::string>;
    struct Case {
        double from, to;
        bool loop, start;
        V expected;
    };
    const Case cases[] = {
        {0.0, 0.25, false, true, {"Start"}},
        {0.0, 0.25, false, false, {}},
        {0.25, 0.5, false, false, {"Mid"}},
        {0.5, 0.75, false, false, {}},             // an event exactly at `from` has already fired
        {0.75, 3.0, false, false, {"End"}},        // once at the end of a clip played once
        {1.0, 2.0, false, false, {}},              // and never again while it rests there
        {0.9999995, 1.2, false, false, {}},        // within the tolerance counts as reached before
        {0.9, 0.9999995, false, false, {"End"}},   // so a sum of frame deltas a hair short fires it
        {0.75, 1.25, true, false, {"End", "Start"}},
        {0.75, 3.25, true, false, {"End", "Start", "Mid", "End", "Start", "Mid", "End", "Start"}},
        {2.0, 2.0, true, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Passed(clip, c.from, c.to, c.loop, c.start), c.expected) << c.from << ".." << c.to;
}

TEST(AnimationClipTest, AHugeStepFiresAtMostTheLoopCap) {
    host::AnimationClip clip;
    clip.length = 0.01f;
    clip.loop = true;
    clip.events = {{0.01f, "End"}};
    EXPECT_EQ(Passed(clip, 0.0, 1000.0, true, false).size(), static_cast<size_t>(host::AnimationClip::kMaxLoopsPerStep));
}

TEST(AnimationClipTest, LocalTimeWrapsOrClamps) {
    host::AnimationClip clip;
    clip.length = 2.0f;
    double loops = 0.0;
    EXPECT_FLOAT_EQ(clip.LocalTime(5.0, true, loops), 1.0f);
    EXPECT_FLOAT_EQ(clip.LocalTime(5.0, false, loops), 2.0f);
    EXPECT_FLOAT_EQ(clip.LocalTime(-1.0, true, loops), 0.0f);
}

// The kept loop count only saves work: every wrapped time has fmod's bits, whether playback steps
// on by frames, lands exactly on a loop's end, jumps ahead or back, or runs for days.
TEST(AnimationClipTest, LoopedLocalTimeHasFmodsBitsWhateverTheKeptLoopCount) {
    for (const float length : {2.4f, 0.7f, 1.0f, 1e-3f}) {
        host::AnimationClip clip;
        clip.length = length;
        const double len = length;
        std::vector<double> times;
        for (double t = 0.0; t < 30.0; t += 1.0 / 60.0) times.push_back(t);
        for (double n : {1.0, 3.0, 1000.0}) times.insert(times.end(), {n * len, std::nextafter(n * len, 0.0)});
        times.insert(times.end(), {7.0, 0.5, 1e9, 3.0, 1e12, 5e5, std::numeric_limits<double>::infinity(), 2.0});
        double loops = 0.0;
        for (double t : times) {
            const float expected = static_cast<float>(std::fmod(t, len));
            const float got = clip.LocalTime(t, true, loops);
            EXPECT_TRUE(std::memcmp(&got, &expected, sizeof got) == 0 || (std::isnan(got) && std::isnan(expected)))
                << "length " << length << " t " << t << ": " << got << " vs " << expected;
        }
    }
}

}  // namespace
