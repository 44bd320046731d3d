#include "host/Tweener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/GameObject.h"
#include "host/InlineFunction.h"
#include "host/Time.h"
#include "host/TweenShortcuts.h"

namespace host {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(InlineFunction, CallsMovesAndDestroysTheStoredCallable) {
    auto counter = std::make_shared<int>(0);
    {
        InlineFunction<int(int)> f = [counter](int x) { return ++*counter + x; };
        EXPECT_EQ(counter.use_count(), 2);
        EXPECT_EQ(f(10), 11);

        InlineFunction<int(int)> g = std::move(f);
        EXPECT_FALSE(f);
        ASSERT_TRUE(g);
        EXPECT_EQ(g(10), 12);
        EXPECT_EQ(counter.use_count(), 2);  // moved, not copied

        g = nullptr;
        EXPECT_FALSE(g);
        EXPECT_EQ(counter.use_count(), 1);

        f = [counter](int) { return 0; };
        g = std::move(f);
        EXPECT_EQ(counter.use_count(), 2);
    }
    EXPECT_EQ(counter.use_count(), 1);  // destroyed exactly once
}

int Twice(int x) { return 2 * x; }

TEST(InlineFunction, FunctionPointersAndNullPointers) {
    InlineFunction<int(int)> f = &Twice;
    EXPECT_EQ(f(4), 8);
    int (*none)(int) = nullptr;
    InlineFunction<int(int)> g = none;
    EXPECT_FALSE(g);
    InlineFunction<int(int)> h;
    EXPECT_FALSE(h);
}

// A float property with a call log, driven by a tweener with no object table.
class TweenerTest : public ::testing::Test {
protected:
    Tween Run(float target, float duration) {
        return tweener.To([this] { ++gets; return value; },
                          [this](float v) { value = v; sets.push_back(v); }, target, duration);
    }
    void Frames(int n, float scaled = kFrame, float unscaled = kFrame) {
        for (int i = 0; i < n; ++i) tweener.Update(scaled, unscaled);
    }

    Tweener tweener{nullptr};
    float value = 0.0f;
    int gets = 0;
    std::vector<float> sets;
    int completions = 0;
};

TEST_F(TweenerTest, OneSecondAtSixtyFpsEndsOnTheSixtiethUpdateExactly) {
    value = 2.0f;
    Tween t = Run(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([this] { ++completions; });
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(tweener.ActiveCount(), 1u);

    Frames(59);
    EXPECT_EQ(sets.size(), 59u);
    EXPECT_EQ(gets, 1);
    EXPECT_LT(value, 10.0f);
    EXPECT_NEAR(sets.front(), 2.0f + 8.0f / 60.0f, 1e-4f);  // first frame already moves
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(t.IsActive());

    Frames(1);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweener.ActiveCount(), 0u);

    Frames(5);
    EXPECT_EQ(sets.size(), 60u);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenerTest, EasedValuesFollowTheCurveWithoutClamping) {
    struct Case {
        Ease ease;
        bool setEase;
    };
    for (Case c : {Case{Ease::OutCubic, true}, Case{Ease::InQuad, true}, Case{kDefaultEase, false}}) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        value = 0.0f;
        Tween t = Run(1.0f, 1.0f);
        if (c.setEase) t.SetEase(c.ease);
        Frames(30);
        EXPECT_NEAR(value, Evaluate(c.ease, 0.5f), 1e-4f);
        t.Kill();
    }

    sets.clear();
    value = 0.0f;
    Run(1.0f, 1.0f).SetEase(Ease::OutBack);
    Frames(60);
    EXPECT_NEAR(*std::max_element(sets.begin(), sets.end()), 1.1f, 1e-3f);
    EXPECT_EQ(sets.back(), 1.0f);
}

TEST_F(TweenerTest, ToCallsNothingUntilTheNextUpdate) {
    Run(5.0f, 0.0f).OnComplete([this] { ++completions; });
    EXPECT_EQ(gets, 0);
    EXPECT_TRUE(sets.empty());
    EXPECT_EQ(completions, 0);

    Frames(1, 0.0f, 0.0f);  // zero duration finishes even on a frame where no time passes
    EXPECT_EQ(sets, std::vector<float>{5.0f});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweener.ActiveCount(), 0u);

    Run(7.0f, -1.0f);
    Frames(1);
    EXPECT_EQ(value, 7.0f);
}

TEST_F(TweenerTest, StartValueIsReadWhenTheDelayEnds) {
    Run(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(29);
    EXPECT_EQ(gets, 0);
    EXPECT_TRUE(sets.empty());

    value = 4.0f;  // moved by someone else during the delay
    Frames(1);     // 30 frames of 1/60 end the delay within tolerance
    EXPECT_EQ(gets, 1);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NEAR(sets[0], 4.0f, 1e-3f);

    Frames(59);
    EXPECT_LT(value, 10.0f);
    Frames(1);
    EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenerTest, TimeLeftOverFromTheDelayCountsAsProgress) {
    Run(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    Frames(2, 0.1f, 0.1f);
    EXPECT_TRUE(sets.empty());
    Frames(1, 0.1f, 0.1f);  // 0.05 s past the delay
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NEAR(sets[0], 0.05f, 1e-5f);
}

TEST_F(TweenerTest, DelayEndingAHairShortOfAnUpdateStartsOnIt) {
    // Three float steps of 0.1 sum to just under 0.3f; a curve with a vertical tangent at 0 must
    // then see t = 0, not a slightly negative t (which turns OutCirc into NaN).
    value = 2.0f;
    Run(5.0f, 0.1f).SetEase(Ease::OutCirc).SetDelay(0.3f).OnComplete([this] { ++completions; });
    Frames(3, 0.1f, 0.1f);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0], 2.0f);
    EXPECT_EQ(completions, 0);
    Frames(1, 0.1f, 0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 5.0f);
}

TEST_F(TweenerTest, KillStopsWithoutSetterOrCompletion) {
    Tween t = Run(1.0f, 1.0f).OnComplete([this] { ++completions; });
    Frames(10);
    const size_t before = sets.size();
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweener.ActiveCount(), 0u);
    t.Kill();  // twice is harmless
    Frames(100);
    EXPECT_EQ(sets.size(), before);
    EXPECT_EQ(completions, 0);

    // A delayed one killed before it starts never reads its getter.
    Run(1.0f, 1.0f).SetDelay(1.0f).Kill();
    Frames(200);
    EXPECT_EQ(gets, 1);
}

TEST_F(TweenerTest, StaleHandlesDoNotReachTheTransitionThatReusedTheirSlot) {
    Tween first = Run(1.0f, 0.0f);
    Frames(1);
    ASSERT_FALSE(first.IsActive());

    Tween second = Run(3.0f, 1.0f).SetEase(Ease::Linear).OnComplete([this] { ++completions; });
    EXPECT_EQ(second.Id().index, first.Id().index);  // the slot was reused
    first.Kill();
    first.SetEase(Ease::InBack).SetDelay(5.0f).OnComplete([] { FAIL(); });
    EXPECT_TRUE(second.IsActive());
    Frames(60);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(completions, 1);

    Tween empty;
    empty.SetEase(Ease::Linear).Kill();
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenerTest, ScaledTimeStopsAtTimeScaleZeroUnscaledKeepsGoing) {
    float other = 0.0f;
    Tween paused = Run(1.0f, 1.0f).SetEase(Ease::Linear);
    Tween running = tweener.To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.5f)
                        .SetEase(Ease::Linear)
                        .SetIgnoreTimeScale()
                        .SetDelay(0.5f);  // the delay runs on unscaled time too
    Frames(60, 0.0f, kFrame);
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(paused.IsActive());
    EXPECT_EQ(other, 1.0f);
    EXPECT_FALSE(running.IsActive());

    Frames(60, kFrame, 0.0f);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenerTest, SwitchingClocksMidwayKeepsProgress) {
    Frames(120, 0.0f, kFrame);  // the unscaled clock is now 2 s ahead of the scaled one
    Tween t = Run(1.0f, 1.0f).SetEase(Ease::Linear);
    Frames(30, kFrame, 0.0f);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    t.SetIgnoreTimeScale();
    Frames(1, 0.0f, kFrame);
    EXPECT_NEAR(value, 31.0f / 60.0f, 1e-4f);
    Frames(29, 0.0f, kFrame);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenerTest, CompletionsMayStartAndKillTransitions) {
    float other = 0.0f;
    int otherSets = 0;
    Tween victim;
    Tween follower;
    Run(1.0f, 0.0f).OnComplete([&] {
        ++completions;
        victim.Kill();
        follower = tweener.To([&] { return other; }, [&](float v) { other = v; ++otherSets; }, 1.0f, 1.0f)
                       .SetEase(Ease::Linear);
    });
    // Started after the first, so the same update reaches it after the completion killed it.
    victim = Run(5.0f, 1.0f).OnComplete([] { FAIL(); });
    Vec3 vec(0.0f);
    Tween vecVictim = tweener.To([&] { return vec; }, [&](Vec3 v) { vec = v; }, Vec3(1.0f), 1.0f);
    Tween vecKiller = tweener.To([&] { return vec; }, [](Vec3) {}, Vec3(1.0f), 0.0f)
                          .OnComplete([&] { vecVictim.Kill(); });

    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sets, std::vector<float>{1.0f});  // the victim never set
    EXPECT_FALSE(victim.IsActive());
    EXPECT_TRUE(follower.IsActive());
    EXPECT_EQ(otherSets, 0);  // started during the update: first moves on the next one
    EXPECT_FALSE(vecVictim.IsActive());
    EXPECT_FALSE(vecKiller.IsActive());
    EXPECT_EQ(tweener.ActiveCount(), 1u);

    Frames(1);
    EXPECT_EQ(otherSets, 1);
    EXPECT_NEAR(other, kFrame, 1e-6f);
    Frames(59);
    EXPECT_EQ(other, 1.0f);
    EXPECT_EQ(vec, Vec3(Evaluate(kDefaultEase, kFrame)));  // frozen where the kill found it
}

TEST_F(TweenerTest, ChainedTransitionsFromCompletionsAndKillAllInsideUpdate) {
    // A completion that restarts itself keeps one transition alive at a time.
    int rounds = 0;
    std::function<void()> again = [&] {
        if (++rounds < 3) Run(static_cast<float>(rounds + 1), 0.0f).OnComplete([&] { again(); });
    };
    Run(1.0f, 0.0f).OnComplete([&] { again(); });
    Frames(1);
    EXPECT_EQ(value, 1.0f);
    Frames(1);
    EXPECT_EQ(value, 2.0f);
    Frames(5);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(tweener.ActiveCount(), 0u);

    // KillAll from a callback takes out both the running and the just-started ones.
    sets.clear();
    Run(1.0f, 0.0f).OnComplete([&] {
        Run(9.0f, 0.0f);
        tweener.KillAll();
    });
    Tween later = Run(2.0f, 1.0f);
    Frames(3);
    EXPECT_EQ(sets, std::vector<float>{1.0f});
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(tweener.ActiveCount(), 0u);
}

TEST_F(TweenerTest, ManyTransitionsSurviveSwapRemoval) {
    // Finishing and killing in mixed order must keep every handle pointing at its own record.
    std::vector<float> values(50, 0.0f);
    std::vector<Tween> tweens;
    for (int i = 0; i < 50; ++i) {
        float* v = &values[i];
        tweens.push_back(tweener.To([v] { return *v; }, [v](float x) { *v = x; }, static_cast<float>(i),
                                    (i % 5) * 0.1f));
    }
    for (int i = 0; i < 50; i += 7) tweens[i].Kill();
    Frames(60);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(values[i], i % 7 == 0 ? 0.0f : static_cast<float>(i));
        EXPECT_FALSE(tweens[i].IsActive());
    }
    EXPECT_EQ(tweener.ActiveCount(), 0u);
}

TEST_F(TweenerTest, MixedCurvesSideBySideEachFollowTheirOwn) {
    // Neighbours with the same curve, neighbours with different ones, and a curve changed by a
    // completion partway through the update: each record eases by its own curve, to the bit.
    std::vector<Ease> eases;
    for (size_t e = 0; e < kEaseCount; ++e) {
        eases.push_back(static_cast<Ease>(e));
        eases.push_back(static_cast<Ease>(e));
        eases.push_back(static_cast<Ease>(kEaseCount - 1 - e));
    }
    std::vector<float> values(eases.size() + 1, 0.0f);
    std::vector<Tween> tweens;
    float* first = &values.back();
    // Finishes on the first update, before the others are walked, and changes the curve of one in
    // the same run of curves as itself.
    tweener.To([first] { return *first; }, [first](float v) { *first = v; }, 1.0f, 0.0f)
        .SetEase(Ease::Linear)
        .OnComplete([&] {
            tweens[1].SetEase(Ease::InOutElastic);
            eases[1] = Ease::InOutElastic;
        });
    for (size_t i = 0; i < eases.size(); ++i) {
        float* v = &values[i];
        tweens.push_back(tweener.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f).SetEase(eases[i]));
    }
    double now = 0.0;
    for (int frames : {1, 19}) {
        for (int frame = 0; frame < frames; ++frame) {
            tweener.Update(kFrame, kFrame);
            now += kFrame;
        }
        const float t = static_cast<float>(now) / 1.0f;
        for (size_t i = 0; i < eases.size(); ++i) {
            SCOPED_TRACE(std::string(EaseName(eases[i])) + " at " + std::to_string(i));
            EXPECT_EQ(values[i], 0.0f + (1.0f - 0.0f) * EvaluateInRange(eases[i], t));
        }
    }
    EXPECT_EQ(*first, 1.0f);
}

TEST(Tweener, VectorsAndColoursLerpPerComponentAndEndExactly) {
    Tweener tw(nullptr);
    Vec3 v3(0.0f);
    Vec4 v4(1.0f);
    Color c{0.0f, 0.0f, 0.0f, 1.0f};
    tw.To([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3(2.0f, -4.0f, 6.0f), 1.0f).SetEase(Ease::Linear);
    tw.To([&] { return v4; }, [&](Vec4 v) { v4 = v; }, Vec4(3.0f, 1.0f, -1.0f, 5.0f), 1.0f).SetEase(Ease::Linear);
    tw.To([&] { return c; }, [&](Color v) { c = v; }, Color{1.0f, 0.5f, 0.25f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) tw.Update(kFrame, kFrame);
    EXPECT_NEAR(v3.x, 1.0f, 1e-4f);
    EXPECT_NEAR(v3.y, -2.0f, 1e-4f);
    EXPECT_NEAR(v3.z, 3.0f, 1e-4f);
    EXPECT_NEAR(v4.x, 2.0f, 1e-4f);
    EXPECT_NEAR(v4.y, 1.0f, 1e-4f);
    EXPECT_NEAR(v4.w, 3.0f, 1e-4f);
    EXPECT_NEAR(c.g, 0.25f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    for (int i = 0; i < 30; ++i) tw.Update(kFrame, kFrame);
    EXPECT_EQ(v3, Vec3(2.0f, -4.0f, 6.0f));
    EXPECT_EQ(v4, Vec4(3.0f, 1.0f, -1.0f, 5.0f));
    EXPECT_EQ(c, (Color{1.0f, 0.5f, 0.25f, 0.0f}));
}

// The rotation shortcut is this transition with a scene object's accessors around it.
TEST(Tweener, RotationsTurnTheShortWayAndEndOnTheTarget) {
    Tweener tw(nullptr);
    Quat q = QuatFromEuler({0.0f, 350.0f, 0.0f});
    const Quat target = QuatFromEuler({0.0f, 10.0f, 0.0f});
    tw.To([&] { return q; }, [&](Quat v) { q = v; }, target, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) tw.Update(kFrame, kFrame);
    const float yaw = EulerFromQuat(q).y;
    EXPECT_TRUE(yaw < 0.01f || yaw > 359.99f) << yaw;  // through 0, not through 180
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f);
    for (int i = 0; i < 30; ++i) tw.Update(kFrame, kFrame);
    EXPECT_EQ(q, target);
}

TEST(Tweener, LinkedTransitionsDieSilentlyWithTheirObject) {
    SlotTable<ObjectId, GameObject> objects;
    int placeholder = 0;  // stands in for an object; the tweener never dereferences it
    auto* fake = reinterpret_cast<GameObject*>(&placeholder);
    const ObjectId alive = objects.Add(fake);
    const ObjectId doomed = objects.Add(fake);
    const ObjectId gone = objects.Add(fake);
    objects.Remove(gone);

    Tweener tw(&objects);
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int calls = 0;
    auto run = [&](float& v, ObjectId link) {
        return tw.To([&] { ++calls; return v; }, [&](float x) { v = x; ++calls; }, 1.0f, 1.0f)
            .SetLink(link)
            .OnComplete([&] { ++calls; });
    };
    Tween ta = run(a, alive);
    Tween tb = run(b, doomed);
    Tween tc = run(c, gone);
    tw.Update(kFrame, kFrame);
    EXPECT_GT(a, 0.0f);
    EXPECT_GT(b, 0.0f);
    EXPECT_EQ(c, 0.0f);
    EXPECT_FALSE(tc.IsActive());

    // What the engine does when it destroys an object.
    objects.Remove(doomed);
    tw.KillLinked(doomed);
    const float frozen = b;
    const int callsBefore = calls;
    tw.Update(kFrame, kFrame);
    EXPECT_EQ(b, frozen);
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(calls, callsBefore + 1);  // only a's setter
    EXPECT_TRUE(ta.IsActive());

    tw.KillLinked(alive);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_EQ(tw.ActiveCount(), 0u);

    // Without an object table links are ignored.
    Tweener unlinked(nullptr);
    float d = 0.0f;
    unlinked.To([&] { return d; }, [&](float x) { d = x; }, 1.0f, 0.0f).SetLink(gone);
    unlinked.Update(kFrame, kFrame);
    EXPECT_EQ(d, 1.0f);
}

TEST(Tweener, KillingByObjectTakesThatObjectsTransitionsOnly) {
    SlotTable<ObjectId, GameObject> objects;
    int placeholder = 0;
    auto* fake = reinterpret_cast<GameObject*>(&placeholder);
    const ObjectId a = objects.Add(fake);
    const ObjectId b = objects.Add(fake);
    Tweener tw(&objects);
    float sink = 0.0f;
    auto start = [&](ObjectId link, float duration = 1.0f) {
        return tw.To([&] { return sink; }, [&](float x) { sink = x; }, 1.0f, duration).SetLink(link);
    };
    const Tween a1 = start(a), a2 = start(a), b1 = start(b), free = start(ObjectId());
    const Tween moved = start(a).SetLink(b);
    const Tween untied = start(a).SetLink(ObjectId());
    start(a, 0.0f);  // finishes at the first update, and its slot goes to the next one
    tw.Update(kFrame, kFrame);
    const Tween reused = start(b);
    // One that kills its own object's transitions from its setter, mid-update.
    Tween self;
    self = tw.To([&] { return sink; }, [&](float) { tw.KillLinked(a); }, 1.0f, 1.0f).SetLink(a);
    const Tween a3 = start(a);

    tw.Update(kFrame, kFrame);
    for (const Tween& t : {a1, a2, self, a3}) EXPECT_FALSE(t.IsActive());
    for (const Tween& t : {b1, free, moved, untied, reused}) EXPECT_TRUE(t.IsActive());
    tw.KillLinked(b);
    for (const Tween& t : {b1, moved, reused}) EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(free.IsActive());
    EXPECT_TRUE(untied.IsActive());
    EXPECT_EQ(tw.ActiveCount(), 2u);
}

TEST(TweenShortcuts, ReachTheirTargetsExactlyAndDieWithTheObject) {
    Engine engine;
    GameObject* o = engine.CreateObject("kissable");
    o->SetLocalRotation(QuatFromEuler({0.0f, 350.0f, 0.0f}));
    Tween scale = ScaleTo(engine.Tweens(), *o, Vec3(2.0f), 1.0f).SetEase(Ease::Linear);
    Tween turn = LocalRotateTo(engine.Tweens(), *o, {0.0f, 10.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
    EXPECT_NEAR(o->LocalScale().x, 1.5f, 1e-4f);
    const float yaw = o->LocalEulerAngles().y;
    EXPECT_TRUE(yaw < 0.01f || yaw > 359.99f) << yaw;
    for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
    EXPECT_EQ(o->LocalScale(), Vec3(2.0f));
    EXPECT_EQ(o->LocalRotation(), QuatFromEuler({0.0f, 10.0f, 0.0f}));
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(turn.IsActive());

    // Sanitizers catch any setter that still reaches the object once it is gone.
    Tween doomed = ScaleTo(engine.Tweens(), *o, Vec3(5.0f), 1.0f).OnComplete([] { FAIL(); });
    engine.Destroy(o);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_FALSE(doomed.IsActive());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST(Tweener, AccumulatedFrameTimesFinishOnTheExpectedFrame) {
    // Durations that are whole numbers of frames must not slip a frame from float drift.
    for (int frames : {1, 2, 3, 10, 59, 60, 61, 120, 600}) {
        SCOPED_TRACE(frames);
        Tweener tw(nullptr);
        bool done = false;
        float v = 0.0f;
        tw.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, frames / 60.0f).OnComplete([&] { done = true; });
        for (int i = 1; i < frames; ++i) tw.Update(kFrame, kFrame);
        EXPECT_FALSE(done);
        tw.Update(kFrame, kFrame);
        EXPECT_TRUE(done);
    }
}

}  // namespace
}  // namespace host
