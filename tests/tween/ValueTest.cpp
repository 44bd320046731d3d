// How each member applies a value: alpha targets and their origin, position on UI elements and in
// the world, component masks, relative values and origin capture, rotation's angle arithmetic,
// scale re-flowing a layout row, start states, and duration providers.

#include <memory>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "host/DesignerEvent.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/HorizontalLayoutGroup.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/SpriteRenderer.h"
#include "host/canvas/Text.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenPosition.h"
#include "tween/TweenRotation.h"
#include "tween/TweenScale.h"

namespace {

using host::Vec3;
using tweentest::TweenFixture;

// GoogleTest builds a new fixture object for each test, so every test starts with its own engine
// at frame zero and its own empty probe.
class ValueTest : public TweenFixture {};

// Compares component by component with a tolerance of 0.001, because positions and scales come out
// of float arithmetic. Failures are non-fatal and point at these lines, not at the caller.
void ExpectVec(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// The two alphas differ on purpose: the group starts at 0.8 and the image at 0.5, so the product
// shows which one served as the origin. Both components must exist before the tween first looks
// for its targets.
TEST_F(ValueTest, AlphaDrivesTheFirstTargetButTakesItsOriginFromTheLast) {
    host::GameObject* o = engine.CreateObject("layers");
    auto* group = o->AddComponent<host::CanvasGroup>();
    group->alpha = 0.8f;
    auto* image = o->AddComponent<host::Image>();
    image->color = {0.2f, 0.3f, 0.4f, 0.5f};
    auto* t = Add<tween::TweenAlpha>(o, [](tween::TweenAlpha& t) { t.multiplier = true; });
    t->SetValue(1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f) << "valueIn 1 times the image's 0.5";
    EXPECT_EQ(image->color, (host::Color{0.2f, 0.3f, 0.4f, 0.5f})) << "only the first target is driven";
    // The image now reads 0.1. Had the tween read its origin again, the next value would give 0.5
    // * 0.1 = 0.05 and not 0.5 * 0.5 = 0.25.
    image->color.a = 0.1f;
    t->SetValue(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f) << "the origin is taken once";
    t->SetValue(0.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // With the multiplier off the value is written as it stands, so the captured 0.5 no longer
    // matters: 0.7 stays 0.7.
    t->multiplier = false;
    t->SetValue(0.7f);
    EXPECT_FLOAT_EQ(group->alpha, 0.7f);
}

// Runs the same check on three component types. Each colour starts with alpha 1, so the expected
// 0.25 is the same whether or not the value is multiplied by the origin.
TEST_F(ValueTest, AlphaOnAColourTargetKeepsItsColour) {
    struct Case {
        const char* target;
        // A plain function pointer, so the lambdas in the table can't capture anything and receive
        // the fixture as an argument. That works because the fixture's members are public.
        host::Color (*apply)(ValueTest& f, float alpha);
    };
    const Case cases[] = {
        {"Image",
         [](ValueTest& f, float a) {
             host::GameObject* o = f.engine.CreateObject("i");
             o->AddComponent<host::Image>()->color = {0.1f, 0.2f, 0.3f, 1.0f};
             f.Add<tween::TweenAlpha>(o)->SetValue(a);
             return o->GetComponent<host::Image>()->color;
         }},
        {"SpriteRenderer",
         [](ValueTest& f, float a) {
             host::GameObject* o = f.engine.CreateObject("s");
             o->AddComponent<host::SpriteRenderer>()->color = {0.1f, 0.2f, 0.3f, 1.0f};
             f.Add<tween::TweenAlpha>(o)->SetValue(a);
             return o->GetComponent<host::SpriteRenderer>()->color;
         }},
        {"Text",
         [](ValueTest& f, float a) {
             host::GameObject* o = f.engine.CreateObject("t");
             o->AddComponent<host::Text>()->color = {0.1f, 0.2f, 0.3f, 1.0f};
             f.Add<tween::TweenAlpha>(o)->SetValue(a);
             return o->GetComponent<host::Text>()->color;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(c.apply(*this, 0.25f), (host::Color{0.1f, 0.2f, 0.3f, 0.25f}));
    }
}

// 0.1 s is 6 frames, so the 10 frames run leave room for the completion event. The probe must see
// exactly one report even though there is no component to fade.
TEST_F(ValueTest, AlphaWithoutATargetStillRunsAndFires) {
    auto* t = Watched<tween::TweenAlpha>("bare", [](tween::TweenAlpha& t) { t.timeIn = 0.1f; });
    // TweenAlpha applies its start state on the first frame, over any state set earlier, so that
    // frame has to pass before the transition is forced.
    Frames(1);
    t->ForceIn();
    Frames(10);
    EXPECT_EQ(probe->Whats(), std::vector<std::string>{"in"});
}

// The object's own z of 7 and the tween's z of 99 are far apart, so a write to z would show up at
// once. Only x and y reach the anchored position.
TEST_F(ValueTest, PositionOnAUiElementDrivesTheAnchoredPositionOnly) {
    host::GameObject* root = engine.CreateObject("ui");
    root->AddComponent<host::Canvas>();
    host::GameObject* o = engine.CreateObject("panel", root);
    auto* rect = o->AddComponent<host::RectTransform>();
    o->SetLocalPosition({0.0f, 0.0f, 7.0f});
    auto* t = Add<tween::TweenPosition>(o, [](tween::TweenPosition& t) { t.valueIn = {10.0f, 20.0f, 99.0f}; });
    t->ForceSetState(true);
    EXPECT_EQ(rect->AnchoredPosition(), host::Vec2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(o->LocalPosition().z, 7.0f) << "z plays no part on a UI element";
}

// Relative values are added to the captured origin, not to the current position, and a component
// that is switched off keeps whatever the object has at that moment.
TEST_F(ValueTest, RelativePositionOffsetsFromTheOriginCapturedOnFirstUse) {
    host::GameObject* o = engine.CreateObject("mover");
    o->SetLocalPosition({5.0f, 1.0f, 0.0f});
    auto* t = Add<tween::TweenPosition>(o, [](tween::TweenPosition& t) {
        t.relative = true;
        t.x = false;
    });
    // The origin (5, 1, 0) is captured here. x is switched off and stays 5, y becomes 1 + 3 = 4
    // and z becomes 0 + 3 = 3.
    t->SetValue({3.0f, 3.0f, 3.0f});
    ExpectVec(o->LocalPosition(), {5.0f, 4.0f, 3.0f});
    // Moving the object from outside separates the two rules: x keeps the new -8, while y and z
    // ignore the 50s and are worked out from the old origin, 1 + 2 = 3 and 0 + 3 = 3.
    o->SetLocalPosition({-8.0f, 50.0f, 50.0f});
    t->SetValue({1.0f, 2.0f, 3.0f});
    ExpectVec(o->LocalPosition(), {-8.0f, 3.0f, 3.0f});
    ExpectVec(t->OriginPos(), {5.0f, 1.0f, 0.0f});
}

// Failing to find a rectangle must not be remembered. The first value goes to the local position,
// and once a rectangle exists the same tween has to switch to the anchored position.
TEST_F(ValueTest, PositionFindsARectangleAddedAfterItsFirstUse) {
    host::GameObject* root = engine.CreateObject("ui");
    root->AddComponent<host::Canvas>();
    host::GameObject* o = engine.CreateObject("late", root);
    auto* t = Add<tween::TweenPosition>(o);
    t->SetValue({1.0f, 2.0f, 3.0f});
    ExpectVec(o->LocalPosition(), {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(t->Rect(), nullptr);
    auto* rect = o->AddComponent<host::RectTransform>();
    t->SetValue({4.0f, 5.0f, 6.0f});
    EXPECT_EQ(t->Rect(), rect);
    EXPECT_EQ(rect->AnchoredPosition(), host::Vec2(4.0f, 5.0f));
}

// The angles are interpolated as numbers, not as orientations. A turn from 30 to 390 degrees ends
// at the orientation it began with, so interpolating between orientations would show no movement
// at all.
TEST_F(ValueTest, RotationTurnsByTheNumbersAndKeepsUndrivenAngles) {
    host::GameObject* spinner = engine.CreateObject("spinner");
    spinner->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    auto* spin = Add<tween::TweenRotation>(spinner, [](tween::TweenRotation& t) {
        t.valueIn = {0.0f, 0.0f, 360.0f};
        t.timeIn = 1.0f;
        t.easeIn = host::Ease::Linear;
        t.startState = false;
        t.relative = true;
    });
    Frames(1);
    const host::Quat start = spinner->LocalRotation();
    spin->In();
    // 30 frames are half of the 1 s transition, and the linear ease makes that 180 degrees, added
    // to the origin's 30 to give 210.
    Frames(30);
    EXPECT_NEAR(spinner->LocalEulerAngles().z, 210.0f, 1e-2f) << "halfway round, not the short way";
    Frames(30);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1 instead of the components.
    EXPECT_NEAR(std::abs(glm::dot(spinner->LocalRotation(), start)), 1.0f, 1e-5f) << "one full turn";

    host::GameObject* nodder = engine.CreateObject("nodder");
    auto* nod = Add<tween::TweenRotation>(nodder, [](tween::TweenRotation& t) {
        t.valueIn = {0.0f, 40.0f, 0.0f};
        t.timeIn = 1.0f;
        t.startState = false;
        // Only y is driven. The x and z angles belong to whoever else turns the object, and the
        // tween has to read them afresh at each step.
        t.x = t.z = false;
    });
    Frames(1);
    nod->In();
    Frames(10);
    // Changes x and z halfway through the transition and hands y back unchanged, so the tween's
    // own progress isn't disturbed.
    nodder->SetLocalEulerAngles({20.0f, nodder->LocalEulerAngles().y, 15.0f});
    Frames(10);
    const Vec3 e = nodder->LocalEulerAngles();
    EXPECT_NEAR(e.x, 20.0f, 1e-2f);
    EXPECT_NEAR(e.z, 15.0f, 1e-2f);
    // The ease is left at its default, so the exact angle isn't pinned down; the check is only
    // that y has moved towards 40.
    EXPECT_GT(e.y, 0.0f);
}

// The origin has to be read before the start state is written. Read afterwards it would be 1
// instead of 2, and each later value would be off by one.
TEST_F(ValueTest, RelativeScaleOffsetsFromTheScaleFirstRead) {
    host::GameObject* o = engine.CreateObject("pop");
    o->SetLocalScale({2.0f, 2.0f, 2.0f});
    auto* t = Add<tween::TweenScale>(o, [](tween::TweenScale& t) {
        t.relative = true;
        t.valueOut = {-1.0f, -1.0f, -1.0f};
        t.valueIn = {0.5f, 0.5f, 0.0f};
    });
    // The start state applied on creation, offset from the origin 2.
    ExpectVec(o->LocalScale(), {1.0f, 1.0f, 1.0f});
    // Offsets again start from the origin 2 and not from the current scale 1: 2 + 0.5 = 2.5 for x
    // and y, and 2 + 0 = 2 for z.
    t->ForceSetState(true);
    ExpectVec(o->LocalScale(), {2.5f, 2.5f, 2.0f});
    ExpectVec(t->OriginScale(), {2.0f, 2.0f, 2.0f});
}

// The row places its children by their scaled width, so the label's left edge is the icon's 100
// times its x scale, plus the spacing of 10.
TEST_F(ValueTest, ScaleUnderARowReflowsTheRowAtEveryStep) {
    host::GameObject* root = engine.CreateObject("ui");
    root->AddComponent<host::Canvas>();
    host::GameObject* row = engine.CreateObject("row", root);
    auto* rowRect = row->AddComponent<host::RectTransform>();
    rowRect->sizeDelta = {400.0f, 100.0f};
    row->AddComponent<host::HorizontalLayoutGroup>()->spacing = 10.0f;
    host::GameObject* icon = engine.CreateObject("icon", row);
    icon->AddComponent<host::RectTransform>();  // 100 x 100
    host::GameObject* label = engine.CreateObject("label", row);
    auto* labelRect = label->AddComponent<host::RectTransform>();
    auto* grow = Add<tween::TweenScale>(icon, [](tween::TweenScale& t) {
        t.valueIn = {1.0f, 1.0f, 1.0f};
        t.timeIn = 1.0f;
        t.easeIn = host::Ease::Linear;
    });
    // The scale applied on creation (0) already laid the row out: the label starts at the left.
    EXPECT_FLOAT_EQ(labelRect->RectInParent().min.x, 10.0f);
    grow->In();
    Frames(30);
    // Between ticks, so this is the tween's own rebuild, not the late-tick one.
    grow->SetValue({0.75f, 0.75f, 1.0f});
    // The icon is 75 wide at scale 0.75, which puts the label at 85. No frame has run since the
    // value was set, so the row must already be up to date.
    EXPECT_FLOAT_EQ(labelRect->RectInParent().min.x, 75.0f + 10.0f);
    // Setting a value by hand doesn't stop the transition: the remaining 30 frames still bring the
    // icon to scale 1 and the label to 110.
    Frames(30);
    EXPECT_FLOAT_EQ(labelRect->RectInParent().min.x, 100.0f + 10.0f);
}

TEST_F(ValueTest, StartStatesApplyWhereEachMemberAppliesThem) {
    // TweenScale: on creation, before any frame, so a caller may go in straight away.
    host::GameObject* badge = engine.CreateObject("badge");
    auto* scale = Add<tween::TweenScale>(badge);
    ExpectVec(badge->LocalScale(), {0.0f, 0.0f, 0.0f});
    host::GameObject* plate = engine.CreateObject("plate");
    Add<tween::TweenScale>(plate, [](tween::TweenScale& t) { t.startState = true; });
    // The default in value has z = 0.
    ExpectVec(plate->LocalScale(), {1.0f, 1.0f, 0.0f});
    // Goes in before any frame has run. The check after the first frame makes sure that frame
    // doesn't put the start state back.
    scale->In();

    // A state given before the first frame: TweenPosition keeps it, TweenAlpha and TweenRotation
    // apply their start state over it.
    auto* position = Add<tween::TweenPosition>(engine.CreateObject("p"), [](tween::TweenPosition& t) {
        t.valueIn = {1.0f, 0.0f, 0.0f};
        t.startState = false;
    });
    auto* alpha = Add<tween::TweenAlpha>(engine.CreateObject("a"), [](tween::TweenAlpha& t) { t.startState = false; });
    auto* rotation = Add<tween::TweenRotation>(engine.CreateObject("r"), [](tween::TweenRotation& t) { t.startState = false; });
    position->SetState(true);
    alpha->SetState(true);
    rotation->SetState(true);
    Frames(1);
    EXPECT_TRUE(position->State());
    EXPECT_FALSE(alpha->State());
    EXPECT_FALSE(rotation->State());
    EXPECT_TRUE(scale->State());

    // Even a write that changes nothing shields TweenPosition's state from its start state.
    auto* kept = Add<tween::TweenPosition>(engine.CreateObject("k"), [](tween::TweenPosition& t) {
        t.startState = true;
        t.valueIn = {4.0f, 0.0f, 0.0f};
    });
    kept->SetState(false);
    Frames(1);
    EXPECT_FALSE(kept->State());
    // An applied start state would have moved the object to x = 4, so 0 shows that the earlier
    // call held it off.
    EXPECT_FLOAT_EQ(kept->Object().LocalPosition().x, 0.0f);
}

// The start state is in, so there is an out transition to make. The object is switched off first,
// and the call itself has to switch it on again before any frame runs.
TEST_F(ValueTest, PositionActiveWhenInActivatesForOutTransitionsToo) {
    auto* t = Watched<tween::TweenPosition>("slide", [](tween::TweenPosition& t) {
        t.activeWhenIn = true;
        t.timeOut = 0.1f;
        t.startState = true;
    });
    Frames(1);
    t->Object().SetActive(false);
    t->Out();
    EXPECT_TRUE(t->Object().ActiveSelf());
    Frames(10);
    EXPECT_EQ(probe->Whats(), std::vector<std::string>{"out"});

    // TweenScale activates for in transitions only.
    auto* s = Watched<tween::TweenScale>("grow", [](tween::TweenScale& t) {
        t.activeWhenIn = true;
        t.startState = true;
    });
    s->Object().SetActive(false);
    s->Out();
    EXPECT_FALSE(s->Object().ActiveSelf());
    s->In();
    EXPECT_TRUE(s->Object().ActiveSelf());
}

// Durations are read off as frame counts from start: 0.25 s is 15 frames, 0.5 s is 30, and the
// field's own 5 s is 300.
TEST_F(ValueTest, RotationTakesItsInDurationFromABoundProvider) {
    // TweenPosition's TimeIn property serves as the provider.
    auto* source = Add<tween::TweenPosition>(engine.CreateObject("source"), [](tween::TweenPosition& t) { t.timeIn = 0.25f; });
    auto* t = Watched<tween::TweenRotation>("dial", [&](tween::TweenRotation& t) {
        t.timeIn = 5.0f;
        t.timeOut = 0.5f;
        t.startState = false;
        t.externalTimeIn = std::make_shared<const host::OperationRef>(source->Id(), "TimeIn");
    });
    Frames(1);
    const int64_t start = Frame();
    t->In();
    Frames(20);
    // Fatal on purpose, since the next line indexes into the reports.
    ASSERT_EQ(probe->Whats(), std::vector<std::string>{"in"});
    EXPECT_EQ(probe->reports[0].frame - start, 15);
    source->SetTimeIn(0.5f);  // asked again at every start
    t->Out();
    Frames(40);
    ASSERT_EQ(probe->Whats(), (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(probe->reports[1].frame - start, 20 + 30) << "out transitions take timeOut";
    t->In();
    Frames(40);
    ASSERT_EQ(probe->Whats().size(), 3u);
    EXPECT_EQ(probe->reports[2].frame - start, 60 + 30);
    // A provider whose target is gone falls back to the field.
    engine.Destroy(&source->Object());
    // Lets the destruction finish before the tween asks for its duration. This frame is also the
    // last of the 101 counted below: 20 + 40 + 40 + 1.
    Frames(1);
    t->Out();
    // Replaces the out transition begun just before, in the same frame, so only one more report
    // arrives, after the full 300 frames of the field's 5 s.
    t->In();
    Frames(400);
    ASSERT_EQ(probe->Whats().size(), 4u);
    EXPECT_EQ(probe->reports[3].frame - (start + 101), 300);
}

}  // namespace
