// The colour, property-block and scalar tweens: the shared machine on every member, each member's
// departures from it (activation, delays, time mode, completion orders, early states), their
// value rules, and what they do without the component they drive.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "PropertyMembers.h"
#include "TweenTestSupport.h"
#include "host/audio/AudioSource.h"
#include "host/canvas/Image.h"
#include "host/canvas/Text.h"
#include "host/particles/ParticleSystem.h"
#include "host/render/Light.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Outline.h"
#include "host/render/PostProcessVolume.h"
#include "tween/TweenAudioPitch.h"
#include "tween/TweenAudioVolume.h"
#include "tween/TweenColor.h"
#include "tween/TweenIntensity.h"
#include "tween/TweenMPB.h"
#include "tween/TweenMaterial.h"
#include "tween/TweenOutlineWidth.h"
#include "tween/TweenPPVWeight.h"

namespace {

using tweentest::TweenFixture;

using tweentest::Fields;
using tweentest::kPropertyMembers;
using Member = tweentest::PropertyMember;
// Several tests below pick members by position: 0 is TweenColor, 2 TweenAudioPitch, 3
// TweenAudioVolume, 5 TweenIntensity and 6 TweenOutlineWidth. Reordering the table, or inserting a
// row before the end, means updating those indices, and the casts to TweenIntensity depend on 5 as
// well.
const auto& kMembers = kPropertyMembers;

// Equal values of the kinds the tweens' fields hold.
bool SameValue(const host::FieldValue& a, const host::FieldValue& b) {
    // The visit dispatches on the kind held by `b`, and `a` must hold the same kind to compare
    // equal, so an int 0 never matches a float 0. Operation references compare by pointer, which
    // makes two empty ones equal.
    return std::visit(
        [&](const auto& want) {
            using T = std::decay_t<decltype(want)>;
            // A kind outside this list compares unequal even to itself, so a new kind of field
            // value has to be added here before a default of that kind can be checked. The
            // constexpr branch also spares the unlisted kinds from needing an operator==.
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                          std::is_same_v<T, std::string> || std::is_same_v<T, host::Vec4> ||
                          std::is_same_v<T, host::Color> || std::is_same_v<T, std::shared_ptr<const host::OperationRef>>) {
                const T* got = std::get_if<T>(&a.value);
                return got && *got == want;
            } else {
                return false;
            }
        },
        b.value);
}

// Adds to the shared fixture a way to build any table member and to record what its State() was
// inside each of its events. The probe has a single hook, which refers to the member made last, so
// tests make one member, use it and Drop it before making the next.
class PropertyTweenTest : public TweenFixture {
public:
    // The member on a fresh object (with its driven component unless `bare`), over one second
    // each way, out at start, its events reporting to the probe, `extra` fields set by name
    // before its creation hook.
    host::Component* Make(const Member& m, const Fields& extra = {}, bool bare = false) {
        // The `extra` fields are appended after the standard ones, so an entry such as valueIn =
        // 0.5 takes the place of the usual 1.
        host::Component* c = tweentest::MakeMember(*this, m, extra, bare);
        // Anything reported while the member was being created is discarded, so the expected event
        // lists count from here.
        probe->reports.clear();
        // Note the member's own state inside its events.
        probe->onReport = [this, c](const std::string&) { statesInEvents.push_back(StateOf(*c)); };
        statesInEvents.clear();
        return c;
    }

    // The hook is removed first because it holds a plain pointer to the component about to be
    // destroyed. A report arriving after that would otherwise read the state of a dead member.
    void Drop(host::Component* c) {
        probe->onReport = nullptr;
        engine.Destroy(&c->Object());
        Frames(1);
    }

    // One entry per report since Make. Clearing probe->reports in the middle of a test does not
    // clear this list, so the two match up only while neither is cleared alone.
    std::vector<bool> statesInEvents;
};

// Defaults are read through the registered field accessors, so a renamed field, a changed default
// and a field that should not be registered all show up here.
TEST_F(PropertyTweenTest, SceneDataNamesTheFieldsAndAFreshComponentHasTheirDefaults) {
    using F = host::FieldValue;
    // `fields` pairs a name with its expected default, and `absent` lists names the type must not
    // register. A field in neither list goes unchecked.
    struct Case {
        const char* type;
        std::vector<std::pair<const char*, F>> fields;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {"TweenColor",
         {{"valueIn", {host::Color{1, 1, 1, 1}}}, {"valueOut", {host::Color{0.5f, 0.5f, 0.5f, 1}}}, {"timeIn", {1.0f}},
          {"startState", {true}}, {"ignoreTimeScale", {true}}, {"triggerOutWhenInComplete", {false}}},
         {"externalTimeIn", "relative"}},
        {"TweenMPB",
         {{"valueType", {0}}, {"valueName", {std::string()}}, {"valueIn", {host::Vec4(0.0f)}}, {"timeIn", {0.0f}},
          {"startState", {false}}, {"externalTimeOut", {std::shared_ptr<const host::OperationRef>()}}},
         {"multiplier"}},
        {"TweenAudioPitch",
         {{"valueIn", {2.0f}}, {"valueOut", {1.0f}}, {"timeIn", {0.0f}}, {"timeOut", {0.0f}}, {"startState", {false}},
          {"relative", {false}}, {"multiplier", {false}}, {"ignoreTimeScale", {true}}},
         {"triggerOutWhenInComplete"}},
        {"TweenAudioVolume", {{"valueIn", {2.0f}}, {"valueOut", {1.0f}}, {"timeOut", {0.0f}}}, {"triggerOutWhenInComplete"}},
        {"TweenPPVWeight", {{"valueIn", {1.0f}}, {"valueOut", {0.0f}}, {"timeIn", {1.0f}}, {"startState", {false}}},
         {"triggerOutWhenInComplete"}},
        {"TweenIntensity", {{"valueIn", {1.0f}}, {"timeIn", {1.0f}}, {"startState", {true}}, {"multiplier", {false}}},
         {"relative", "externalTimeIn"}},
        {"TweenOutlineWidth",
         {{"valueIn", {1.0f}}, {"timeIn", {0.0f}}, {"startState", {false}}, {"enableWhenIn", {true}},
          {"disableWhenOut", {true}}, {"triggerOutWhenInComplete", {false}}},
         {"ignoreTimeScale", "activeWhenIn", "destroyWhenOut"}},
        {"TweenParticleEmission", {{"valueIn", {1.0f}}, {"valueOut", {0.0f}}, {"timeIn", {1.0f}}, {"startState", {true}}},
         {"relative", "multiplier", "externalTimeIn"}},
        {"TweenMaterial", {{"startState", {true}}, {"state", {false}}}, {"timeIn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const host::TypeInfo* type = host::TypeRegistry::Global().Find(c.type);
        ASSERT_NE(type, nullptr);
        // The component comes straight from the type's factory and is never put on an object or
        // given scene fields, so what is read below is what construction alone leaves in it.
        const std::unique_ptr<host::Component> fresh = type->createComponent();
        for (const auto& [name, value] : c.fields) {
            const host::FieldInfo* f = type->FindField(name);
            // A fatal assertion ends the whole test, so after a missing field the remaining types
            // are not looked at. Wrong values only use EXPECT and are all reported.
            ASSERT_NE(f, nullptr) << name;
            EXPECT_TRUE(SameValue(f->get(*fresh), value)) << name;
        }
        for (const char* name : c.absent) EXPECT_EQ(type->FindField(name), nullptr) << name;
    }
}

// One instance of each member goes through the whole sequence, and each step relies on the state
// the previous one left: out at rest, reversed halfway in, out again, then forced in. Sixty frames
// make up the one second of a transition.
TEST_F(PropertyTweenTest, EveryMemberRunsTheSharedMachine) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.type);
        host::Component* t = Make(m);
        host::GameObject& o = t->Object();
        Frames(1);
        ASSERT_FALSE(StateOf(*t));
        EXPECT_NEAR(m.read(o), 0.0f, 1e-4f);

        // In: a full transition from the out value over the whole second.
        ASSERT_TRUE(Call(*t, "In"));
        EXPECT_TRUE(StateOf(*t));
        Frames(30);
        // Thirty frames are half the time, yet the value must already be past 0.5, so the bounds
        // expect a curve that runs ahead of linear but has not arrived.
        const float halfway = m.read(o);
        EXPECT_GT(halfway, 0.5f);
        EXPECT_LT(halfway, 0.99f);
        // Reversing through State moves on from the halfway value; the stopped in fires nothing.
        ASSERT_TRUE(Call(*t, "SetState", false));
        Frames(1);
        // Together the two bounds pin where the reversal starts. With a halfway value of 0.75, one
        // frame later must lie between 0.675 and 0.75, which rules out a jump to either end first.
        EXPECT_LT(m.read(o), halfway);
        EXPECT_GT(m.read(o), halfway * 0.9f);
        // With the frame above this makes 60, the full timeOut, although only part of the range
        // was left to cover. The remaining distance does not shorten the duration.
        Frames(59);
        EXPECT_EQ(probe->Whats(), std::vector<std::string>{"out"});
        EXPECT_NEAR(m.read(o), 0.0f, 1e-4f);

        // ForceOut from out: jumps in, then a full out.
        probe->reports.clear();
        ASSERT_TRUE(Call(*t, "ForceOut"));
        EXPECT_NEAR(m.read(o), 1.0f, 1e-4f);
        EXPECT_FALSE(StateOf(*t));
        Frames(60);
        EXPECT_EQ(probe->Whats(), std::vector<std::string>{"out"});

        // ForceSetState sets both at once and starts nothing; setting the same state does nothing.
        probe->reports.clear();
        ASSERT_TRUE(Call(*t, "ForceSetState", true));
        EXPECT_NEAR(m.read(o), 1.0f, 1e-4f);
        ASSERT_TRUE(Call(*t, "SetState", true));
        ASSERT_TRUE(Call(*t, "In"));
        // Ninety frames outlast a one-second transition, so one started by mistake would have
        // reported by now.
        Frames(90);
        EXPECT_TRUE(probe->Whats().empty());
        EXPECT_TRUE(StateOf(*t));
        Drop(t);
    }
}

// Each block makes its own member, changes one condition and compares the outcome with the
// matching flag in the table. A flag that is false is therefore tested too: the member must then
// show the opposite behaviour.
TEST_F(PropertyTweenTest, EachMemberDepartsFromTheMachineWhereItSays) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.type);
        {
            SCOPED_TRACE("activation on an out transition");
            const bool outline = std::string(m.type) == "TweenOutlineWidth";
            // The outline member has no activeWhenIn field; its counterpart is enableWhenIn, which
            // acts on the Outline component instead of the object.
            host::Component* t = Make(m, {{outline ? "enableWhenIn" : "activeWhenIn", {true}}});
            Frames(1);
            // The member has to be in first, because setting the state it already has does
            // nothing. The object or outline is then switched off by hand, so that finding it on
            // again can only be the work of the out transition.
            ASSERT_TRUE(Call(*t, "ForceSetState", true));
            host::Outline* ring = t->Object().GetComponent<host::Outline>();
            if (outline) ring->SetEnabled(false);
            else t->Object().SetActive(false);
            ASSERT_TRUE(Call(*t, "SetState", false));
            const bool activated = outline ? ring->Enabled() : t->Object().ActiveSelf();
            EXPECT_EQ(activated, m.activatesOnOut);
            if (outline) {
                EXPECT_TRUE(t->Object().ActiveSelf()) << "the outline member leaves the active flag alone";
            }
            Drop(t);
        }
        {
            SCOPED_TRACE("delayIn");
            host::Component* t = Make(m, {{"delayIn", {0.5f}}});
            Frames(1);
            ASSERT_TRUE(Call(*t, "SetState", true));
            // Six frames are 0.1 seconds, well inside the half-second delay. A member that applies
            // the delay still reads 0, while one that ignores it has moved past 0.01.
            Frames(6);
            EXPECT_EQ(m.read(t->Object()) > 0.01f, !m.appliesDelay);
            Drop(t);
        }
        {
            SCOPED_TRACE("time scale 0");
            host::Component* t = Make(m);
            Frames(1);
            engine.SetTimeScale(0.0f);
            ASSERT_TRUE(Call(*t, "SetState", true));
            Frames(30);
            EXPECT_EQ(m.read(t->Object()) > 0.1f, !m.followsTimeScale);
            // The scale is put back before the final check because the engine is shared with the
            // blocks that follow. Ninety frames are enough even for a member that stood still
            // until now and needs its full 60.
            engine.SetTimeScale(1.0f);
            Frames(90);
            EXPECT_NEAR(m.read(t->Object()), 1.0f, 1e-4f);
            Drop(t);
        }
        {
            SCOPED_TRACE("a state set before the first frame");
            host::Component* t = Make(m);
            // No frame has run yet, so startState = false is still to be applied. Members with
            // keepsEarlyState unset fall back to out on the first frame, and the others stay in.
            ASSERT_TRUE(Call(*t, "SetState", true));
            Frames(1);
            EXPECT_EQ(StateOf(*t), m.keepsEarlyState);
            Drop(t);
        }
        {
            SCOPED_TRACE("out completion order");
            host::Component* t = Make(m, {{"disactiveWhenOut", {true}}});
            Frames(1);
            ASSERT_TRUE(Call(*t, "ForceOut"));
            Frames(61);
            ASSERT_EQ(probe->Whats(), std::vector<std::string>{"out"});
            // `active` is the object's flag as it was when the event fired: true means the event
            // came before the deactivation, false after it. By the end the object is inactive in
            // both cases.
            EXPECT_EQ(probe->reports[0].active, m.outEventFirst);
            EXPECT_FALSE(t->Object().ActiveSelf());
            EXPECT_EQ(statesInEvents, std::vector<bool>{false});
            Drop(t);
        }
        // Pitch, volume and weight do not register this field, so they are skipped.
        if (m.hasTrigger) {
            SCOPED_TRACE("in completion order with triggerOutWhenInComplete");
            host::Component* t = Make(m, {{"triggerOutWhenInComplete", {true}}});
            Frames(1);
            ASSERT_TRUE(Call(*t, "In"));
            Frames(61);
            ASSERT_EQ(probe->Whats(), std::vector<std::string>{"in"});
            // The single entry is the state seen inside onInComplete. The outline member is
            // already out there and gives false; the other members with the trigger still give
            // true and turn out afterwards.
            EXPECT_EQ(statesInEvents, std::vector<bool>{!m.stateOutInInEvent});
            EXPECT_FALSE(StateOf(*t)) << "the out has started";
            Frames(61);
            EXPECT_EQ(probe->Whats(), (std::vector<std::string>{"in", "out"}));
            Drop(t);
        }
    }
}

// Only events are checked, since the table's `read` dereferences the driven component, which does
// not exist here.
TEST_F(PropertyTweenTest, WithoutTheDrivenComponentValuesAreStoredAndEventsStillFire) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.type);
        host::Component* t = Make(m, {}, true);
        Frames(1);
        ASSERT_TRUE(Call(*t, "ForceIn"));
        Frames(61);
        ASSERT_TRUE(Call(*t, "Out"));
        Frames(61);
        EXPECT_EQ(probe->Whats(), (std::vector<std::string>{"in", "out"}));
        Drop(t);
    }
    // The outline member has no outline to enable or disable either.
    host::Component* t = Make(kMembers[6], {{"triggerOutWhenInComplete", {true}}}, true);
    // In is called before the first frame, which works because this member keeps an early state.
    // The 122 frames cover the in and the triggered out, 60 each, with two to spare.
    ASSERT_TRUE(Call(*t, "In"));
    Frames(122);
    EXPECT_EQ(probe->Whats(), (std::vector<std::string>{"in", "out"}));
    Drop(t);
}

TEST_F(PropertyTweenTest, PitchVolumeAndWeightOffsetOrScaleTheirOrigin) {
    struct Case {
        bool relative, multiplier;
        // `origin` is what the component holds beforehand, `value` what is passed to SetValue and
        // `written` what must end up on the component. With relative, 1.0 + 0.5 gives 1.5; with
        // multiplier, 0.8 * 0.5 gives 0.4. With both set the result is 1.5, not the product 0.5.
        float origin, value, written;
    };
    const Case cases[] = {
        {false, false, 1.0f, 0.5f, 0.5f},
        {true, false, 1.0f, 0.5f, 1.5f},
        {false, true, 0.8f, 0.5f, 0.4f},
        {true, true, 1.0f, 0.5f, 1.5f},  // the offset wins
    };
    for (const char* type : {"TweenAudioPitch", "TweenAudioVolume", "TweenPPVWeight"}) {
        // The search result is dereferenced directly, so each name in the list above must be
        // present in the table.
        const Member& m = *std::find_if(std::begin(kMembers), std::end(kMembers),
                                        [&](const Member& x) { return std::string(x.type) == type; });
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(type) + (c.relative ? " relative" : "") + (c.multiplier ? " multiplier" : ""));
            host::Component* t = Make(m, {{"relative", {c.relative}}, {"multiplier", {c.multiplier}}});
            host::GameObject& o = t->Object();
            // The origin is written after creation but before any frame or call, because the tween
            // captures it on first use. Pitch and volume live on the same component, so setting
            // both serves either member.
            if (auto* a = o.GetComponent<host::AudioSource>()) a->pitch = a->volume = c.origin;
            if (auto* v = o.GetComponent<host::PostProcessVolume>()) v->weight = c.origin;
            ASSERT_TRUE(Call(*t, "SetValue", c.value));
            EXPECT_NEAR(m.read(o), c.written, 1e-5f);
            // The origin was captured on first read and stays.
            ASSERT_TRUE(Call(*t, "SetValue", c.value));
            // Repeating the call tells a kept origin from one read again: reading back the written
            // value would give 1.5 + 0.5 = 2.0 for the offset and 0.4 * 0.5 = 0.2 for the
            // multiplier.
            EXPECT_NEAR(m.read(o), c.written, 1e-5f);
            Drop(t);
        }
    }
}

TEST_F(PropertyTweenTest, VolumeInStateWithMultiplierPlaysAtValueTimesOrigin) {
    host::Component* t = Make(kMembers[3], {{"multiplier", {true}}, {"valueIn", {0.5f}}});
    // Set before ForceIn so that 0.8 becomes the origin. The in transition then has to settle at
    // 0.5 * 0.8 = 0.4.
    t->Object().GetComponent<host::AudioSource>()->volume = 0.8f;
    ASSERT_TRUE(Call(*t, "ForceIn"));
    Frames(61);
    EXPECT_NEAR(t->Object().GetComponent<host::AudioSource>()->volume, 0.4f, 1e-5f);
    Drop(t);
}

TEST_F(PropertyTweenTest, IntensityMultipliesItsOriginAndAMissingLightAtFirstReadLeavesItZero) {
    host::Component* t = Make(kMembers[5], {{"multiplier", {true}}});
    auto* tween = static_cast<tween::TweenIntensity*>(t);
    t->Object().GetComponent<host::Light>()->intensity = 2.0f;
    // The origin of 2.0 is captured by this call, giving 0.75 * 2.0 = 1.5.
    tween->SetValue(0.75f);
    EXPECT_NEAR(t->Object().GetComponent<host::Light>()->intensity, 1.5f, 1e-5f);
    Drop(t);

    host::Component* bare = Make(kMembers[5], {{"multiplier", {true}}}, true);
    auto* lonely = static_cast<tween::TweenIntensity*>(bare);
    // This call is itself the first read, and with no light present it fixes the origin at 0 for
    // good. Leaving it out would let the light added below supply 3.0 instead.
    EXPECT_EQ(lonely->OriginValue(), 0.0f);
    host::Light* late = bare->Object().AddComponent<host::Light>();
    late->intensity = 3.0f;
    lonely->SetValue(1.0f);
    EXPECT_EQ(late->intensity, 0.0f) << "found on use now, but the origin stays the 0 first read";
    Drop(bare);
}

TEST_F(PropertyTweenTest, SetValueInAppliesWithoutChangingTheState) {
    for (const Member* m : {&kMembers[0], &kMembers[5]}) {
        SCOPED_TRACE(m->type);
        host::Component* t = Make(*m);
        host::GameObject& o = t->Object();
        Frames(1);
        ASSERT_TRUE(Call(*t, "SetValueIn"));
        EXPECT_NEAR(m->read(o), 1.0f, 1e-5f);
        EXPECT_FALSE(StateOf(*t));
        // In still jumps to the out value first and plays the full transition.
        ASSERT_TRUE(Call(*t, "In"));
        // SetValueIn had left the value at 1, so reading 0 straight after In shows the jump. The
        // next checks expect silence for 59 frames and the event on the 60th, so the value already
        // being in does not shorten the run.
        EXPECT_NEAR(m->read(o), 0.0f, 1e-5f);
        Frames(59);
        EXPECT_TRUE(probe->Whats().empty());
        Frames(1);
        EXPECT_EQ(probe->Whats(), std::vector<std::string>{"in"});
        ASSERT_TRUE(Call(*t, "SetValueOut"));
        EXPECT_NEAR(m->read(o), 0.0f, 1e-5f);
        EXPECT_TRUE(StateOf(*t));
        Drop(t);
    }
}

TEST_F(PropertyTweenTest, ColorDrivesEveryTargetAndMultipliesByTheLastOnesColour) {
    host::GameObject* o = engine.CreateObject("label");
    auto* text = o->AddComponent<host::Text>();
    auto* image = o->AddComponent<host::Image>();
    text->color = {0.2f, 0.2f, 0.2f, 1.0f};
    image->color = {1.0f, 0.5f, 0.5f, 1.0f};
    auto* t = Add<tween::TweenColor>(o, [](tween::TweenColor& c) { c.multiplier = true; });
    // The image was added last, so its colour is the origin: 0.5 * 1.0, 1.0 * 0.5, 1.0 * 0.5 and
    // 0.5 * 1.0 give 0.5 in each channel. Scaling by the text's colour would give 0.1 for red.
    t->SetValue({0.5f, 1.0f, 1.0f, 0.5f});
    for (const host::Color& c : {text->color, image->color}) {
        EXPECT_FLOAT_EQ(c.r, 0.5f);
        EXPECT_FLOAT_EQ(c.g, 0.5f);
        EXPECT_FLOAT_EQ(c.b, 0.5f);
        EXPECT_FLOAT_EQ(c.a, 0.5f);
    }
}

TEST_F(PropertyTweenTest, PropertyBlockWritesFloatOrColourAndKeepsWhatOthersSet) {
    struct Case {
        tween::TweenMPB::ValueType type;
        bool writesColor;
    };
    for (const Case& c : {Case{tween::TweenMPB::ValueType::Float, false}, Case{tween::TweenMPB::ValueType::Color, true},
                          Case{tween::TweenMPB::ValueType::Vector, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        host::GameObject* o = engine.CreateObject("ball");
        auto* mesh = o->AddComponent<host::MeshRenderer>();
        mesh->SetPropertyFloat("rim", 0.9f);
        auto* t = Add<tween::TweenMPB>(o, [&](tween::TweenMPB& m) {
            m.valueType = c.type;
            m.valueName = "emission";
        });
        mesh->SetPropertyFloat("shininess", 0.1f);  // set by someone else after creation
        // "shininess" was added after the tween existed, so this write has to build on the block
        // as it is now; going back to a copy taken at creation would lose it. In Float mode just
        // the first component, 0.25, is written.
        t->SetValue({0.25f, 0.5f, 0.75f, 1.0f});
        const host::MaterialPropertyBlock& block = mesh->PropertyBlock();
        float f = 0.0f;
        host::Color color;
        // The getters return whether the name is present with that kind, so these two lines also
        // check that the tween writes one kind and not both.
        EXPECT_EQ(block.GetFloat("emission", f), !c.writesColor);
        EXPECT_EQ(block.GetColor("emission", color), c.writesColor);
        if (c.writesColor) {
            EXPECT_EQ(color, (host::Color{0.25f, 0.5f, 0.75f, 1.0f}));
        } else {
            EXPECT_FLOAT_EQ(f, 0.25f);
        }
        EXPECT_TRUE(block.GetFloat("rim", f) && f == 0.9f);
        EXPECT_TRUE(block.GetFloat("shininess", f) && f == 0.1f);
        engine.Destroy(o);
        Frames(1);
    }
}

TEST_F(PropertyTweenTest, MaterialSwapsAtOnceAndSwitchTwiceReturnsTheFirst) {
    auto lit = std::make_shared<host::Material>();
    auto dim = std::make_shared<host::Material>();
    host::GameObject* o = engine.CreateObject("bed");
    auto* mesh = o->AddComponent<host::MeshRenderer>();
    auto* t = Add<tween::TweenMaterial>(o, [&](tween::TweenMaterial& m) {
        m.valueIn = lit;
        m.valueOut = dim;
    });
    Frames(1);
    // startState is not set here and defaults to true, so the first frame puts the member in and
    // assigns `lit`.
    EXPECT_TRUE(t->State());
    EXPECT_EQ(mesh->GetMaterial(), lit);
    ASSERT_TRUE(Call(*t, "Switch"));
    EXPECT_EQ(mesh->GetMaterial(), dim);
    ASSERT_TRUE(Call(*t, "Switch"));
    EXPECT_EQ(mesh->GetMaterial(), lit);
    // In when in does nothing, not even reassigning a material changed meanwhile.
    mesh->SetMaterial(dim);
    ASSERT_TRUE(Call(*t, "In"));
    EXPECT_EQ(mesh->GetMaterial(), dim);
    ASSERT_TRUE(Call(*t, "ForceSetState", true));
    // Unlike In, ForceSetState assigns the material even though the state is already in, which
    // undoes the change made from outside.
    EXPECT_EQ(mesh->GetMaterial(), lit);
    ASSERT_TRUE(Call(*t, "ForceOut"));
    EXPECT_FALSE(t->State());
    EXPECT_EQ(mesh->GetMaterial(), dim);

    // Without a mesh renderer nothing is assigned, and the state still moves.
    auto* bare = Add<tween::TweenMaterial>(engine.CreateObject("nothing"));
    Frames(1);
    ASSERT_TRUE(Call(*bare, "Switch"));
    EXPECT_FALSE(bare->State());
}

TEST_F(PropertyTweenTest, PitchTakesItsOutDurationFromABoundProvider) {
    class Clock : public host::Component {
    public:
        float Seconds() const { return 0.25f; }
    };
    // The registry is global and the entry stays after the test, hence a type name specific to it.
    // The registered operation name is what the reference below uses to reach Seconds.
    host::TypeRegistry::Global().Add<Clock>("PropertyTweenTestClock").Op("Seconds", &Clock::Seconds);
    auto* clock = engine.CreateObject("clock")->AddComponent<Clock>();
    for (bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "bound" : "empty");
        host::FieldValue provider{std::shared_ptr<const host::OperationRef>()};
        // The reference names its target by component id and operation name, so the clock object
        // has to stay alive while the tween uses it.
        if (bound) provider = {std::make_shared<const host::OperationRef>(clock->Id(), "Seconds")};
        host::Component* t = Make(kMembers[2], {{"externalTimeOut", provider}});
        host::OpValue shown;
        ASSERT_TRUE(host::CallOperation(*t, "TimeOut", {}, &shown));
        EXPECT_EQ(shown, host::OpValue(1.0f)) << "the property is timeOut itself";
        Frames(1);
        ASSERT_TRUE(Call(*t, "ForceOut"));
        // The bound clock gives 0.25 seconds, which is 15 frames at 60 per second. With an empty
        // reference the tween falls back to timeOut = 1, or 60 frames.
        Frames(bound ? 15 : 60);
        EXPECT_EQ(probe->Whats(), std::vector<std::string>{"out"});
        Drop(t);
    }
}

}  // namespace
