// The curve effects: the timer's frames (first frame, loop or hold, scaled time, pause), the end
// of a fading effect, and what each member writes to its target.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fx/FXAlphaCurve.h"
#include "fx/FXIntensityCurve.h"
#include "fx/FXRotationCurve.h"
#include "fx/FXScaleCurve.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/Image.h"
#include "host/render/Light.h"

namespace {

using host::Curve;
using host::CurveKey;
using host::Vec3;

// value = time on [0, 2]: the driven value reads the fraction of the duration passed.
const Curve kIdentity{{{0, 0, 1, 1}, {2, 2, 1, 1}}};

// With a single key the value is the same at any time, so results depend on the origin and the
// multiplier alone.
Curve Constant(float value) { return Curve{{{0, value, 0, 0}}}; }

void Frames(host::Engine& engine, int count, float seconds) {
    for (int i = 0; i < count; ++i) engine.Frame(seconds);
}

// One row is one run: the number of progress entries sets how many frames are run, and each entry
// is the scale expected after its frame.
struct TimingCase {
    float frame;
    float timeScale;
    float duration;
    bool loop;
    std::vector<float> progress;  // after each frame, the first frame's first
};

TEST(FXCurveTest, TimerStartsAfterTheFirstFrameThenLoopsOrHolds) {
    // The first frame shows 0 whatever its length, and the timer advances from the second on.
    // After the end has been shown, the next frame starts again at 0 or holds at 1. In the last
    // row a frame of 0.5 s at time scale 0.5 is 0.25 s of a 2 s duration, so each step is 0.125.
    const TimingCase cases[] = {
        {0.25f, 1.0f, 1.0f, true, {0, 0.25f, 0.5f, 0.75f, 1.0f, 0, 0.25f}},
        {0.25f, 1.0f, 1.0f, false, {0, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f}},
        // The last step overshoots the duration and is shown as it is, before the loop or hold.
        {0.3f, 1.0f, 1.0f, true, {0, 0.3f, 0.6f, 0.9f, 1.2f, 0, 0.3f}},
        {0.3f, 1.0f, 1.0f, false, {0, 0.3f, 0.6f, 0.9f, 1.2f, 1.0f, 1.0f}},
        {0.5f, 0.5f, 2.0f, false, {0, 0.125f, 0.25f, 0.375f}},
    };
    for (const TimingCase& c : cases) {
        // Every case gets its own engine, so neither the clock nor the time scale carries over.
        host::Engine engine;
        engine.SetTimeScale(c.timeScale);
        host::GameObject* object = engine.CreateObject("Effect");
        auto* fx = object->AddComponent<fx::FXScaleCurve>();
        fx->curve = kIdentity;
        fx->duration = c.duration;
        fx->loop = c.loop;
        for (size_t i = 0; i < c.progress.size(); ++i) {
            engine.Frame(c.frame);
            EXPECT_NEAR(object->LocalScale().x, c.progress[i], 1e-5f)
                << "frames of " << c.frame << (c.loop ? " looping" : " holding") << ", frame " << i + 1;
        }
    }
}

TEST(FXCurveTest, DisablingPausesTheTimer) {
    host::Engine engine;
    host::GameObject* object = engine.CreateObject("Effect");
    auto* fx = object->AddComponent<fx::FXScaleCurve>();
    fx->curve = kIdentity;
    // The first frame shows 0 and the second 0.25, the value that must stay while the effect is
    // disabled.
    Frames(engine, 2, 0.25f);
    fx->SetEnabled(false);
    Frames(engine, 3, 0.25f);
    EXPECT_NEAR(object->LocalScale().x, 0.25f, 1e-6f);
    fx->SetEnabled(true);
    // The timer goes on from 0.25 to 0.5. The 0.75 s spent disabled are not counted, and enabling
    // again brings no second first frame at 0.
    engine.Frame(0.25f);
    EXPECT_NEAR(object->LocalScale().x, 0.5f, 1e-6f);
}

// Only an effect that holds and was also asked to destroy its object removes it; a loop has no end
// to act on.
struct EndCase {
    bool loop;
    bool destroyWhenComplete;
    bool gone;
};

TEST(FXCurveTest, AFadeThatHoldsDestroysItsObjectWhenAsked) {
    const EndCase cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const EndCase& c : cases) {
        SCOPED_TRACE(std::string(c.loop ? "loop" : "hold") + (c.destroyWhenComplete ? ", destroy" : ""));
        host::Engine engine;
        host::GameObject* object = engine.CreateObject("Glow");
        object->AddComponent<host::Image>();
        auto* fx = object->AddComponent<fx::FXAlphaCurve>();
        fx->curve = kIdentity;
        fx->loop = c.loop;
        fx->destroyWhenComplete = c.destroyWhenComplete;
        // The id outlives the object, so it can still be asked about after the destruction.
        const host::ObjectId id = object->Id();
        Frames(engine, 3, 0.5f);  // first frame, 0.5, 1.0
        // The end value is shown for one frame before the object goes, so the object must still be
        // there at 1.0.
        ASSERT_TRUE(engine.Find(id));
        engine.Frame(0.5f);  // the timer stays at the end or starts again
        EXPECT_EQ(engine.Find(id) == nullptr, c.gone);
        // Three more seconds take the loop through further ends, none of which may destroy the
        // object.
        Frames(engine, 6, 0.5f);
        EXPECT_EQ(engine.Find(id) == nullptr, c.gone);
    }
}

// A value below 0 means that the component is not added, and its check is then skipped.
struct AlphaCase {
    const char* what;
    float group;  // alpha of the canvas group before; below 0: no group
    float image;  // alpha of the image before; below 0: no image
    bool multiplier;
    float curve;
    float groupAfter;
    float imageAfter;
};

TEST(FXCurveTest, AlphaScalesTheOriginOrReplacesItOnGroupAndImage) {
    // With both present the image's 0.5 is the origin, so a curve of 0.5 writes 0.25 to group and
    // image alike, and the group's own 0.4 is lost. A group alone uses its own alpha: 0.4 * 0.5 =
    // 0.2. With neither, the frames just have to run through.
    const AlphaCase cases[] = {
        {"image, multiplied", -1, 0.5f, true, 1.0f, -1, 0.5f},
        {"image, replaced", -1, 0.5f, false, 1.0f, -1, 1.0f},
        {"group and image: the image's alpha is the origin", 0.4f, 0.5f, true, 0.5f, 0.25f, 0.25f},
        {"group only", 0.4f, -1, true, 0.5f, 0.2f, -1},
        {"neither", -1, -1, true, 0.5f, -1, -1},
    };
    for (const AlphaCase& c : cases) {
        SCOPED_TRACE(c.what);
        host::Engine engine;
        host::GameObject* object = engine.CreateObject("Page");
        // The targets and their alphas are in place before the first frame, so the effect finds
        // them as its origin.
        auto* group = c.group >= 0 ? object->AddComponent<host::CanvasGroup>() : nullptr;
        if (group) group->alpha = c.group;
        auto* image = c.image >= 0 ? object->AddComponent<host::Image>() : nullptr;
        if (image) image->color.a = c.image;
        auto* fx = object->AddComponent<fx::FXAlphaCurve>();
        fx->curve = Constant(c.curve);
        fx->multiplier = c.multiplier;
        // Two frames show that the origin is remembered: multiplying the alpha last written would
        // turn 0.5 into 0.25 and then 0.125.
        Frames(engine, 2, 0.25f);
        if (group) {
            EXPECT_FLOAT_EQ(group->alpha, c.groupAfter);
        }
        if (image) {
            EXPECT_FLOAT_EQ(image->color.a, c.imageAfter);
        }
    }
}

TEST(FXCurveTest, IntensityAndScaleMultiplyTheirOrigin) {
    for (const bool multiplier : {true, false}) {
        SCOPED_TRACE(multiplier ? "multiplied" : "replaced");
        host::Engine engine;
        host::GameObject* lamp = engine.CreateObject("Lamp");
        auto* light = lamp->AddComponent<host::Light>();
        light->intensity = 2.0f;
        auto* flicker = lamp->AddComponent<fx::FXIntensityCurve>();
        flicker->curve = Constant(0.5f);
        flicker->multiplier = multiplier;
        host::GameObject* heart = engine.CreateObject("Heart");
        heart->SetLocalScale(Vec3(2.0f));
        auto* pulse = heart->AddComponent<fx::FXScaleCurve>();
        pulse->curve = Constant(0.5f);
        pulse->multiplier = multiplier;
        // Without its light the effect does nothing.
        engine.CreateObject("Dark")->AddComponent<fx::FXIntensityCurve>();
        Frames(engine, 2, 0.25f);
        // Multiplied, 2 * 0.5 gives 1; replaced, the curve's 0.5 stands alone. An effect that
        // multiplied its own last output would also arrive at 0.5 after two frames and fail the
        // first case.
        EXPECT_FLOAT_EQ(light->intensity, multiplier ? 1.0f : 0.5f);
        EXPECT_EQ(heart->LocalScale(), Vec3(multiplier ? 1.0f : 0.5f));
    }
}

// The flags choose the driven axes; degrees holds the full set of angles expected, with the
// undriven ones at their start.
struct AxesCase {
    bool x, y, z;
    Vec3 degrees;  // a quarter of the way along a 0..360 curve
};

TEST(FXCurveTest, RotationDrivesTheChosenAxesAndKeepsTheOthers) {
    // Three different angles, none of them 90, so a mixed-up or wrongly driven axis shows.
    const Vec3 start(10, 20, 30);
    const AxesCase cases[] = {
        {false, true, false, {10, 90, 30}},
        {true, false, true, {90, 20, 90}},
        {false, false, false, start},
    };
    for (const AxesCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << c.y << c.z);
        host::Engine engine;
        host::GameObject* saw = engine.CreateObject("Saw");
        saw->SetLocalEulerAngles(start);
        auto* spin = saw->AddComponent<fx::FXRotationCurve>();
        // The tangents equal the slope of 360 degrees per second, which makes the curve a straight
        // line. The second frame stands at 0.25 s, so a driven axis reads 90.
        spin->curve = Curve{{{0, 0, 360, 360}, {1, 360, 360, 360}}};
        spin->x = c.x;
        spin->y = c.y;
        spin->z = c.z;
        Frames(engine, 2, 0.25f);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1. Comparing angles could fail, since one rotation can be written as
        // different sets of them.
        EXPECT_NEAR(std::abs(glm::dot(saw->LocalRotation(), host::QuatFromEuler(c.degrees))), 1.0f, 1e-5f);
    }
}

}  // namespace
