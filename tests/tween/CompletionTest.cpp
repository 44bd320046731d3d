// What happens when a transition ends, member by member: the order of event, deactivation and
// destruction, the state the completion leaves, chaining out after in, and the ways a transition
// ends without completing (interruption, destruction, a stopped clock).

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TweenTestSupport.h"
#include "host/Trace.h"
#include "host/canvas/CanvasGroup.h"
#include "tween/TweenActive.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenPosition.h"
#include "tween/TweenRotation.h"
#include "tween/TweenScale.h"

namespace {

using tweentest::Report;
using tweentest::TweenFixture;

// Steps tweens frame by frame and compares what a probe noted inside each event with how the
// object stands afterwards. The usual path is to build a member, let the probe watch it, start a
// transition and run an exact number of frames, 0.5 s being 30. The two static templates return
// different tween classes as one Tweenable pointer, so a table of function pointers can put
// several classes through the same checks. Engine and probe last for a whole test, so looped tests
// clear the reports and end each pass with its objects gone.
class CompletionTest : public TweenFixture {
public:
    // A member with destroyWhenOut and disactiveWhenOut, in at rest, sent out over 0.5 s.
    template <typename T>
    static tween::Tweenable* GoingOutToBeRemoved(CompletionTest& f) {
        T* t = f.Watched<T>("subject", [](T& t) {
            t.timeIn = t.timeOut = 0.5f;
            t.startState = true;
            t.destroyWhenOut = true;
            t.disactiveWhenOut = true;
        });
        // Run before Out() so that the caller's count starts with the transition: its 0.5 s is
        // then exactly the 30 frames the caller steps.
        f.Frames(1);
        t->Out();
        return t;
    }

    // A member out at rest with half-second transitions.
    template <typename T>
    static tween::Tweenable* OutAtRest(CompletionTest& f) {
        T* t = f.Watched<T>("subject", [](T& t) {
            t.timeIn = t.timeOut = 0.5f;
            t.startState = false;
        });
        f.Frames(1);
        return t;
    }
};

TEST_F(CompletionTest, OutEventComesAfterRemovalForAlphaAndBeforeItForPositionAndScale) {
    struct Case {
        const char* member;
        tween::Tweenable* (*make)(CompletionTest&);
        bool activeAtEvent;
        bool destroyingAtEvent;
    };
    const Case cases[] = {
        {"TweenAlpha", &GoingOutToBeRemoved<tween::TweenAlpha>, false, true},
        {"TweenPosition", &GoingOutToBeRemoved<tween::TweenPosition>, true, false},
        {"TweenScale", &GoingOutToBeRemoved<tween::TweenScale>, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // The probe outlives a case, so without this the second case would find two "out" entries
        // and fail the comparison below.
        probe->reports.clear();
        tween::Tweenable* t = c.make(*this);
        // Taken while the member still exists. After Frames(30) the object is gone and t dangles,
        // so the last check looks it up by id.
        const host::ObjectId id = t->Object().Id();
        Frames(30);
        ASSERT_EQ(probe->Whats(), std::vector<std::string>{"out"});
        const Report& r = probe->reports[0];
        EXPECT_EQ(r.active, c.activeAtEvent);
        EXPECT_EQ(r.destroying, c.destroyingAtEvent);
        EXPECT_EQ(engine.Find(id), nullptr) << "gone after the frame";
    }
}

TEST_F(CompletionTest, TweenActiveFiresInBeforeActivatingAndOutAfterDeactivating) {
    host::GameObject* o = engine.CreateObject("timer");
    o->SetActive(false);
    auto* t = Add<tween::TweenActive>(o, [](tween::TweenActive& t) {
        t.timeIn = 0.5f;
        t.timeOut = 2.0f;
    });
    Watch(*t);
    Frames(1);
    EXPECT_FALSE(t->State()) << "no first frame while inactive";
    t->ForceOut();
    EXPECT_TRUE(o->ActiveSelf()) << "ForceOut shows the object at once";
    // A timeOut of 2 s is 120 frames: after 119 nothing may have been reported, and the one frame
    // after that must bring both event and deactivation.
    Frames(119);
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_TRUE(probe->reports.empty());
    Frames(1);
    ASSERT_EQ(probe->Whats(), std::vector<std::string>{"out"});
    EXPECT_FALSE(probe->reports[0].active) << "out: deactivation first, event second";
    EXPECT_FALSE(probe->reports[0].state);

    t->ForceIn();
    EXPECT_FALSE(o->ActiveSelf()) << "ForceIn hides the object at once";
    // 0.5 s again. The report keeps the active flag as it was inside the event, so false there and
    // true from ActiveSelf() afterwards prove the order.
    Frames(30);
    ASSERT_EQ(probe->Whats(), (std::vector<std::string>{"out", "in"}));
    EXPECT_FALSE(probe->reports[1].active) << "in: event first, activation second";
    EXPECT_TRUE(probe->reports[1].state);
    EXPECT_TRUE(o->ActiveSelf());
}

TEST_F(CompletionTest, ForceSetStateDuringAnInLeavesTheCompletionToDecideTheState) {
    struct Case {
        const char* member;
        tween::Tweenable* (*make)(CompletionTest&);
        // State() expected once the in has ended with false forced on it midway: true where the
        // completion writes the state, false where the forced value survives.
        bool stateAtEnd;
    };
    // TweenRotation and TweenScale do not set the state on completion.
    const Case cases[] = {
        {"TweenAlpha", &OutAtRest<tween::TweenAlpha>, true},
        {"TweenPosition", &OutAtRest<tween::TweenPosition>, true},
        {"TweenRotation", &OutAtRest<tween::TweenRotation>, false},
        {"TweenScale", &OutAtRest<tween::TweenScale>, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        probe->reports.clear();
        tween::Tweenable* t = c.make(*this);
        t->In();
        // Ten frames of 30, so the forced state lands mid-transition and the 20 frames below
        // finish it. The "in" report shows that forcing the state does not cancel what is running.
        Frames(10);
        ASSERT_TRUE(Call(*t, "ForceSetState", false));
        EXPECT_FALSE(t->State());
        Frames(20);
        EXPECT_EQ(probe->Whats(), std::vector<std::string>{"in"});
        EXPECT_EQ(t->State(), c.stateAtEnd);
        engine.Destroy(&t->Object());
        Frames(1);
    }
}

TEST_F(CompletionTest, TriggerOutWhenInCompleteChainsTheOutAfterItsDelay) {
    host::GameObject* o = engine.CreateObject("flash");
    o->AddComponent<host::CanvasGroup>();
    auto* t = Add<tween::TweenAlpha>(o, [](tween::TweenAlpha& t) {
        t.startState = false;
        t.timeIn = 0.5f;
        t.timeOut = 0.25f;
        t.delayOut = 0.5f;
        t.triggerOutWhenInComplete = true;
    });
    Watch(*t);
    Frames(1);
    // Both frame checks count from here: the in ends at 30, the delay lasts until 60 and the 0.25
    // s out ends at 75. Running 120 frames leaves room for an unwanted extra event to show.
    const int64_t start = Frame();
    t->In();
    Frames(120);
    ASSERT_EQ(probe->Whats(), (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(probe->reports[0].frame - start, 30);
    // The out starts from the in value inside the in completion, then waits out its delay.
    EXPECT_EQ(probe->reports[1].frame - start, 30 + 30 + 15);
    EXPECT_FALSE(t->State());
    EXPECT_FLOAT_EQ(o->GetComponent<host::CanvasGroup>()->alpha, 0.0f);
}

TEST_F(CompletionTest, AnEventHandlerMayRestartTheTweenFromItsOwnCompletion) {
    host::GameObject* o = engine.CreateObject("loop");
    auto* t = Add<tween::TweenScale>(o, [](tween::TweenScale& t) { t.timeIn = t.timeOut = 0.25f; });
    Watch(*t);
    probe->onReport = [t](const std::string& what) {
        // In() runs inside the out's own completion, which must not undo the new transition
        // afterwards. The test for "out" stops the cycle after one restart; two transitions of 15
        // frames fit into the 31 run below.
        if (what == "out") t->In();
    };
    t->ForceOut();
    Frames(31);
    EXPECT_EQ(probe->Whats(), (std::vector<std::string>{"out", "in"}));
    EXPECT_TRUE(t->State());
}

// "Follow" means obeying the time scale, not coming later: both tweens start after the clock has
// stopped, and with ignoreTimeScale they still finish.
TEST_F(CompletionTest, TimeScaleZeroStopsOnlyTransitionsThatFollowIt) {
    for (bool ignore : {true, false}) {
        SCOPED_TRACE(ignore ? "ignoreTimeScale" : "scaled time");
        probe->reports.clear();
        engine.SetTimeScale(1.0f);
        host::GameObject* fade = engine.CreateObject("fade");
        auto* alpha = Add<tween::TweenAlpha>(fade, [&](tween::TweenAlpha& t) {
            t.startState = false;
            t.ignoreTimeScale = ignore;
        });
        host::GameObject* timer = engine.CreateObject("timer");
        auto* active = Add<tween::TweenActive>(timer, [&](tween::TweenActive& t) { t.ignoreTimeScale = ignore; });
        Watch(*alpha);
        active->onOutComplete = tweentest::Bind(*probe, "OutDone");
        Frames(1);
        engine.SetTimeScale(0.0f);
        alpha->In();
        active->Out();
        Frames(90);
        EXPECT_EQ(probe->Whats().size(), ignore ? 2u : 0u);
        EXPECT_EQ(timer->ActiveSelf(), !ignore);
        engine.SetTimeScale(1.0f);
        // The count stays at 2 in the ignoring pass and rises from 0 to 2 in the scaled one, so a
        // stopped clock holds a transition without cancelling it.
        Frames(60);
        EXPECT_EQ(probe->Whats().size(), 2u) << "scaled transitions go on once time runs again";
        engine.Destroy(fade);
        engine.Destroy(timer);
        Frames(1);
    }
}

TEST_F(CompletionTest, DestroyingTheObjectMidTransitionEndsItSilently) {
    host::GameObject* o = engine.CreateObject("doomed");
    o->AddComponent<host::CanvasGroup>();
    auto* t = Add<tween::TweenAlpha>(o, [](tween::TweenAlpha& t) { t.startState = false; });
    Watch(*t);
    Frames(1);
    t->In();
    Frames(10);
    // Shows that the tween was running when its object was destroyed; otherwise the empty report
    // list below would prove nothing.
    ASSERT_EQ(engine.Tweens().ActiveCount(), 1u);
    engine.Destroy(o);
    Frames(120);
    EXPECT_TRUE(probe->reports.empty());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(CompletionTest, DestroyingTheComponentAloneMidTransitionEndsItSilently) {
    host::GameObject* o = engine.CreateObject("kept");
    auto* t = Add<tween::TweenScale>(o, [](tween::TweenScale& t) { t.timeIn = 1.0f; });
    Watch(*t);
    t->In();
    Frames(10);
    engine.Destroy(t);
    Frames(1);  // it goes at the end of this frame, after one more step
    const host::Vec3 scale = o->LocalScale();
    // Only 11 of the in's 60 frames have run, so 120 more go well past its end: a tween left
    // behind would report or move the scale.
    Frames(120);
    EXPECT_TRUE(probe->reports.empty());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
    EXPECT_EQ(o->LocalScale(), scale);
}

TEST_F(CompletionTest, EachCompletionWritesATweenTraceEvent) {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("smooch-tween-trace-" + std::to_string(::getpid()) + ".jsonl");
    std::string error;
    ASSERT_TRUE(engine.GetTrace().Open(path.string(), error)) << error;
    host::GameObject* o = engine.CreateObject("Badge");
    auto* t = Add<tween::TweenScale>(o, [](tween::TweenScale& t) { t.timeIn = t.timeOut = 0.1f; });
    Frames(1);
    // The 0.1 s in takes 6 frames and starts after frame 1, so it ends at 7. The out starts after
    // frame 11 and is cut off at 14, halfway. The second in still takes its full 6 frames and ends
    // at 20.
    t->In();
    Frames(10);
    t->Out();
    Frames(3);
    t->In();  // interrupts the out: no event for it
    Frames(10);
    engine.GetTrace().Close();

    std::vector<std::string> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j["ev"] != "tween") continue;
        EXPECT_EQ(j["object"], "Badge");
        EXPECT_EQ(j["component"], "TweenScale");
        events.push_back(j["event"].get<std::string>() + "@" + std::to_string(j["frame"].get<int>()));
    }
    fs::remove(path);
    EXPECT_EQ(events, (std::vector<std::string>{"in@7", "in@20"}));
}

}  // namespace
