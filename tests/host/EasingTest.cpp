/*
 * Checks the easing curves from both sides: the numbers Evaluate returns and the names that
 * EaseName and EaseFromName translate. Three tests walk the whole enum by index, so a newly added
 * curve is held to the endpoint, continuity and naming rules without further work here. The others
 * pin hand-worked values, the overshoot of the back and elastic curves, and the number of turns in
 * the flash family. SCOPED_TRACE puts the curve's name into a failure raised inside a loop.
 */
#include "host/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace host {
namespace {

// Turns a loop index into a curve. This relies on the enumerators running from 0 to kEaseCount - 1
// without gaps.
Ease EaseAt(size_t i) { return static_cast<Ease>(i); }

TEST(Easing, EveryCurveHitsItsEndpointsExactlyAndClamps) {
    for (size_t i = 0; i < kEaseCount; ++i) {
        const Ease e = EaseAt(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 3.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

// A wrong constant in one half of a piecewise curve shows up as a jump. The bound leaves room for
// the circular curves' vertical tangents at their ends.
TEST(Easing, EveryCurveIsContinuousAndMeetsItsEndpoints) {
    // One step is 0.00005 in t. The steepest place is the end of a circular curve, where the last
    // step covers about sqrt(2 * 0.00005) = 0.01, half of the 0.02 allowed below.
    constexpr int kSteps = 20000;
    for (size_t i = 0; i < kEaseCount; ++i) {
        const Ease e = EaseAt(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        float prev = 0.0f;
        float maxJump = 0.0f;
        for (int s = 1; s <= kSteps; ++s) {
            const float v = Evaluate(e, static_cast<float>(s) / kSteps);
            // Needed before the maximum is taken: std::max(maxJump, NaN) returns maxJump, so a NaN
            // sample would otherwise pass unnoticed.
            ASSERT_TRUE(std::isfinite(v));
            maxJump = std::max(maxJump, std::abs(v - prev));
            prev = v;
        }
        EXPECT_LT(maxJump, 0.02f);
    }
}

TEST(Easing, KnownValues) {
    const float pi = 3.14159265358979f;
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Values that can be worked by hand. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at 0.75
    // it mirrors that to 0.875. InBack at 0.5 is 0.3377 - 0.4254, about -0.0877. Flash is a
    // triangle wave: up to 1 after one half-cycle, back to 0 after two. Its variants only bend the
    // time, so InFlash at 0.5 reads Flash at 0.25.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f},
        {Ease::OutExpo, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::InOutExpo, 0.25f, 1.0f / 64.0f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, 0.125f * 2.70158f - 0.25f * 1.70158f},
        {Ease::OutBack, 0.5f, 1.0f - (0.125f * 2.70158f - 0.25f * 1.70158f)},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutBounce, 2.0f / 2.75f, 1.0f},
        {Ease::InBounce, 1.0f - 1.0f / 2.75f, 0.0f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutElastic, 0.1f, 1.0f + 0.5f * std::sin(0.25f * 2.0f * pi / 3.0f)},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::Flash, 0.5f / kFlashHalfCycles, 0.5f},
        {Ease::Flash, 1.0f / kFlashHalfCycles, 1.0f},
        {Ease::Flash, 2.0f / kFlashHalfCycles, 0.0f},
        {Ease::Flash, 2.5f / kFlashHalfCycles, 0.5f},
        {Ease::InFlash, 0.5f, Evaluate(Ease::Flash, 0.25f)},
        {Ease::OutFlash, 0.5f, Evaluate(Ease::Flash, 0.75f)},
        {Ease::InOutFlash, 0.25f, Evaluate(Ease::Flash, 0.125f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Easing, OvershootingCurvesLeaveTheUnitRange) {
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);
    EXPECT_LT(Evaluate(Ease::InElastic, 0.9f), 0.0f);
}

TEST(Easing, FlashBlinksTheDocumentedNumberOfTimes) {
    // Count the wave's turning points: one between each pair of half-cycles.
    for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
        SCOPED_TRACE(std::string(EaseName(e)));
        int turns = 0;
        float prev = 0.0f;
        // Starts as rising, so the first climb from 0 is not counted as a turn.
        float prevDelta = 1.0f;
        for (int s = 1; s <= 10000; ++s) {
            const float v = Evaluate(e, s / 10000.0f);
            const float d = v - prev;
            // Equal neighbouring samples are skipped and leave prevDelta alone. A flat pair at a
            // crest, up then level then down, thus still counts as one turn.
            if (d != 0.0f && (d > 0) != (prevDelta > 0)) ++turns;
            if (d != 0.0f) prevDelta = d;
            prev = v;
        }
        EXPECT_EQ(turns, kFlashHalfCycles - 1);
    }
}

TEST(Easing, NamesRoundTripAndRejectUnknown) {
    std::set<std::string_view> seen;
    for (size_t i = 0; i < kEaseCount; ++i) {
        const Ease e = EaseAt(i);
        const std::string_view name = EaseName(e);
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(seen.insert(name).second) << name;
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(EaseFromName(name, parsed)) << name;
        EXPECT_EQ(parsed, e);
    }
    EXPECT_EQ(EaseName(Ease::OutCubic), "OutCubic");
    EXPECT_EQ(EaseName(Ease::InOutFlash), "InOutFlash");
    EXPECT_EQ(EaseName(static_cast<Ease>(kEaseCount)), "");

    for (std::string_view bad : {"", "outcubic", "OutCubicX", "Out Cubic", "Flash "}) {
        // Preset to a curve that none of the bad names spell, so the check below shows that a
        // failed parse leaves the output as it was.
        Ease out = Ease::InBounce;
        EXPECT_FALSE(EaseFromName(bad, out)) << bad;
        EXPECT_EQ(out, Ease::InBounce);
    }
}

}  // namespace
}  // namespace host
