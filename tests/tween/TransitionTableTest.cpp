// The transition machine shared by the whole family (TweenAlpha, TweenPosition, TweenRotation,
// TweenScale and the colour, property-block and scalar members): every row of the state table,
// driven through the registered operations, on every member.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PropertyMembers.h"
#include "TweenTestSupport.h"
#include "host/canvas/CanvasGroup.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenPosition.h"
#include "tween/TweenRotation.h"
#include "tween/TweenScale.h"

namespace {

using tweentest::Fields;
using tweentest::TweenFixture;

// A member driven between in = 1 and out = 0 (in its own units) over one second each way.
struct Member {
    std::string name;
    bool hasSwitch;
    bool completionSetsState;
    std::function<host::Component*(TweenFixture& f, host::GameObject* o)> make;
    std::function<float(const host::GameObject& o)> read;  // the driven property on the 0..1 scale
};

class TransitionTableTest : public TweenFixture {
public:
    template <typename T>
    T* Make(host::GameObject* o, const std::function<void(T&)>& configure) {
        T* t = Add<T>(o, [&](T& t) {
            t.timeIn = t.timeOut = 1.0f;
            t.startState = false;
            configure(t);
        });
        Watch(*t);
        return t;
    }
};

const Member kContractMembers[] = {
    {"TweenAlpha", true, true,
     [](TweenFixture& f, host::GameObject* o) -> host::Component* {
         o->AddComponent<host::CanvasGroup>();
         return static_cast<TransitionTableTest&>(f).Make<tween::TweenAlpha>(o, [](tween::TweenAlpha&) {});
     },
     [](const host::GameObject& o) { return o.GetComponent<host::CanvasGroup>()->alpha; }},
    {"TweenPosition", false, true,
     [](TweenFixture& f, host::GameObject* o) -> host::Component* {
         return static_cast<TransitionTableTest&>(f).Make<tween::TweenPosition>(
             o, [](tween::TweenPosition& t) { t.valueIn = {10.0f, 0.0f, 0.0f}; });
     },
     [](const host::GameObject& o) { return o.LocalPosition().x / 10.0f; }},
    {"TweenRotation", false, false,
     [](TweenFixture& f, host::GameObject* o) -> host::Component* {
         return static_cast<TransitionTableTest&>(f).Make<tween::TweenRotation>(
             o, [](tween::TweenRotation& t) { t.valueIn = {0.0f, 0.0f, 90.0f}; });
     },
     [](const host::GameObject& o) {
         const float z = o.LocalEulerAngles().z;
         return (z > 180.0f ? z - 360.0f : z) / 90.0f;
     }},
    {"TweenScale", false, false,
     [](TweenFixture& f, host::GameObject* o) -> host::Component* {
         return static_cast<TransitionTableTest&>(f).Make<tween::TweenScale>(
             o, [](tween::TweenScale& t) { t.valueIn = {1.0f, 1.0f, 1.0f}; });
     },
     [](const host::GameObject& o) { return o.LocalScale().x; }},
};

// The contract's members, then the ones built on the shared machine, each on the object given.
std::vector<Member> AllMembers() {
    std::vector<Member> all(std::begin(kContractMembers), std::end(kContractMembers));
    for (const tweentest::PropertyMember& m : tweentest::kPropertyMembers) {
        const std::string type = m.type;
        const bool hasSwitch = type == "TweenColor" || type == "TweenIntensity" || type == "TweenParticleEmission";
        all.push_back({type, hasSwitch, true,
                       [&m](TweenFixture& f, host::GameObject* o) {
                           m.addDriven(*o);
                           Fields fields = {{"valueIn", m.in}, {"valueOut", m.out}, {"timeIn", {1.0f}},
                                            {"timeOut", {1.0f}}, {"startState", {false}}};
                           if (m.type == std::string("TweenMPB")) fields.push_back({"valueName", {std::string("flash")}});
                           const Fields events = f.ProbeEvents();
                           fields.insert(fields.end(), events.begin(), events.end());
                           f.probe->watched = o;
                           return f.AddByType(o, m.type, fields);
                       },
                       m.read});
    }
    return all;
}

enum class From { OutAtRest, InAtRest, GoingIn, GoingOut };
const char* FromName(From f) {
    switch (f) {
        case From::OutAtRest: return "out at rest";
        case From::InAtRest: return "in at rest";
        case From::GoingIn: return "going in";
        case From::GoingOut: return "going out";
    }
    return "?";
}

constexpr float kSame = std::numeric_limits<float>::quiet_NaN();  // value left where it was

struct Row {
    From from;
    const char* op;
    host::OpValue arg;
    bool stateAfter;      // State() right after the trigger
    float valueAfter;     // value right after the trigger, or kSame
    std::vector<std::string> events;  // completion events from the trigger on
    int doneAfterFrames;  // frames from the trigger to the last event (0: none)
    float valueEnd;       // value once everything has settled
    bool stateEnd;        // State() once settled, for members whose completion sets it
    bool stateEndNoSet;   // ... and for members whose completion leaves it
};

const std::vector<Row> kRows = {
    // Starting a transition from rest.
    {From::OutAtRest, "SetState", true, true, kSame, {"in"}, 60, 1, true, true},
    {From::OutAtRest, "In", {}, true, 0, {"in"}, 60, 1, true, true},
    {From::OutAtRest, "Switch", {}, true, 0, {"in"}, 60, 1, true, true},
    {From::InAtRest, "SetState", false, false, kSame, {"out"}, 60, 0, false, false},
    {From::InAtRest, "Out", {}, false, 1, {"out"}, 60, 0, false, false},
    {From::InAtRest, "Switch", {}, false, 1, {"out"}, 60, 0, false, false},
    // Setting the state it has: nothing at all, a running transition goes on.
    {From::OutAtRest, "SetState", false, false, kSame, {}, 0, 0, false, false},
    {From::InAtRest, "SetState", true, true, kSame, {}, 0, 1, true, true},
    {From::OutAtRest, "Out", {}, false, kSame, {}, 0, 0, false, false},
    {From::InAtRest, "In", {}, true, kSame, {}, 0, 1, true, true},
    {From::GoingIn, "SetState", true, true, kSame, {"in"}, 30, 1, true, true},
    {From::GoingIn, "In", {}, true, kSame, {"in"}, 30, 1, true, true},
    // Reversing: the stopped transition fires nothing; State moves on from where the value is,
    // In/Out/Switch jump to the far end first; either way the full duration runs.
    {From::GoingIn, "SetState", false, false, kSame, {"out"}, 60, 0, false, false},
    {From::GoingIn, "Out", {}, false, 1, {"out"}, 60, 0, false, false},
    {From::GoingIn, "Switch", {}, false, 1, {"out"}, 60, 0, false, false},
    {From::GoingOut, "SetState", true, true, kSame, {"in"}, 60, 1, true, true},
    {From::GoingOut, "In", {}, true, 0, {"in"}, 60, 1, true, true},
    {From::GoingOut, "Switch", {}, true, 0, {"in"}, 60, 1, true, true},
    // Force: a full transition from the far end, whatever the state.
    {From::OutAtRest, "ForceIn", {}, true, 0, {"in"}, 60, 1, true, true},
    {From::InAtRest, "ForceIn", {}, true, 0, {"in"}, 60, 1, true, true},
    {From::GoingIn, "ForceIn", {}, true, 0, {"in"}, 60, 1, true, true},
    {From::GoingOut, "ForceIn", {}, true, 0, {"in"}, 60, 1, true, true},
    {From::OutAtRest, "ForceOut", {}, false, 1, {"out"}, 60, 0, false, false},
    {From::InAtRest, "ForceOut", {}, false, 1, {"out"}, 60, 0, false, false},
    {From::GoingIn, "ForceOut", {}, false, 1, {"out"}, 60, 0, false, false},
    {From::GoingOut, "ForceOut", {}, false, 1, {"out"}, 60, 0, false, false},
    // ForceSetState: state and value at once, a running transition left running to its end.
    {From::OutAtRest, "ForceSetState", true, true, 1, {}, 0, 1, true, true},
    {From::InAtRest, "ForceSetState", false, false, 0, {}, 0, 0, false, false},
    {From::GoingIn, "ForceSetState", false, false, 0, {"in"}, 30, 1, true, false},
    {From::GoingOut, "ForceSetState", true, true, 1, {"out"}, 30, 0, false, true},
};

TEST_F(TransitionTableTest, EveryRowOnEveryMember) {
    for (const Member& member : AllMembers()) {
        for (const Row& row : kRows) {
            if (std::string(row.op) == "Switch" && !member.hasSwitch) continue;
            const std::string arg = std::holds_alternative<bool>(row.arg)
                                        ? (std::get<bool>(row.arg) ? "(true)" : "(false)")
                                        : "";
            SCOPED_TRACE(member.name + ": " + FromName(row.from) + ", " + row.op + arg);
            host::GameObject* o = engine.CreateObject(member.name);
            host::Component* t = member.make(*this, o);
            Frames(1);  // first frame: out at rest
            ASSERT_FALSE(StateOf(*t));
            ASSERT_NEAR(member.read(*o), 0.0f, 1e-4f);
            switch (row.from) {
                case From::OutAtRest: break;
                case From::InAtRest: ASSERT_TRUE(Call(*t, "ForceSetState", true)); break;
                case From::GoingIn: ASSERT_TRUE(Call(*t, "SetState", true)); Frames(30); break;
                case From::GoingOut:
                    ASSERT_TRUE(Call(*t, "ForceSetState", true));
                    ASSERT_TRUE(Call(*t, "SetState", false));
                    Frames(30);
                    break;
            }
            probe->reports.clear();
            const float before = member.read(*o);
            const int64_t start = Frame();

            ASSERT_TRUE(Call(*t, row.op, row.arg));
            EXPECT_EQ(StateOf(*t), row.stateAfter);
            EXPECT_NEAR(member.read(*o), std::isnan(row.valueAfter) ? before : row.valueAfter, 1e-4f);

            Frames(150);
            EXPECT_EQ(probe->Whats(), row.events);
            if (!probe->reports.empty()) {
                EXPECT_EQ(probe->reports.back().frame - start, row.doneAfterFrames);
            }
            EXPECT_NEAR(member.read(*o), row.valueEnd, 1e-4f);
            EXPECT_EQ(StateOf(*t), member.completionSetsState ? row.stateEnd : row.stateEndNoSet);
            engine.Destroy(o);
            Frames(1);
        }
    }
}

TEST_F(TransitionTableTest, StateMovesOnFromAnInterruptedValueOverTheFullDuration) {
    for (const Member& member : AllMembers()) {
        SCOPED_TRACE(member.name);
        host::GameObject* o = engine.CreateObject(member.name);
        host::Component* t = member.make(*this, o);
        Frames(1);
        ASSERT_TRUE(Call(*t, "ForceIn"));
        Frames(30);
        const float halfway = member.read(*o);
        ASSERT_GT(halfway, 0.5f);
        ASSERT_LT(halfway, 0.99f);
        ASSERT_TRUE(Call(*t, "SetState", false));
        Frames(1);
        // One frame of the out transition from the halfway value, not from 1.
        EXPECT_LT(member.read(*o), halfway);
        EXPECT_GT(member.read(*o), halfway * 0.9f);
        Frames(58);
        EXPECT_TRUE(probe->Whats().empty()) << "the stopped in transition fired";
        Frames(1);
        EXPECT_EQ(probe->Whats(), std::vector<std::string>{"out"});
        engine.Destroy(o);
        Frames(1);
        probe->reports.clear();
    }
}

}  // namespace
