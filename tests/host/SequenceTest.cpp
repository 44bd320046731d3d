// Timed sequences: when their steps run, and what stops them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Engine.h"

namespace {

// Its sequences log each step they reach. Mark appends to steps and frames together, so equal
// indexes belong to the same step until a test clears steps alone.
class Sequencer : public host::Component {
public:
    std::vector<std::string> steps;
    std::vector<int64_t> frames;

    // "before" is marked ahead of the co_await, so a test can tell what ran inside the starting
    // call from what ran in a later frame.
    host::Sequence Wait(double seconds, bool real = false) {
        Mark("before");
        if (real) co_await host::WaitRealSeconds(seconds);
        else co_await host::WaitSeconds(seconds);
        Mark("after");
    }
    host::Sequence Frames() {
        co_await host::NextFrame();
        Mark("one");
        co_await host::NextFrame();
        Mark("two");
    }
    // Stops every sequence of its component, itself included, then goes on to its next wait.
    host::Sequence StopsAll() {
        // Even a zero wait suspends until the next frame, so the stop is issued from inside a
        // frame and not from within StartSequence.
        co_await host::WaitSeconds(0);
        StopAllSequences();
        Mark("stopped all");
        co_await host::WaitSeconds(0);
        Mark("never");
    }

private:
    void Mark(std::string step) {
        steps.push_back(std::move(step));
        frames.push_back(GetEngine().GetTime().frameCount);
    }
};

class SequenceTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
    }
    // Members are initialised in declaration order: object needs engine, and s needs object, so
    // these three must not be reordered.
    host::Engine engine;
    host::GameObject* object = engine.CreateObject("o");
    Sequencer* s = object->AddComponent<Sequencer>();
};

TEST_F(SequenceTest, FirstWaitStartsDuringTheCallAndTheRestRunsLater) {
    struct Case {
        double seconds;
        int resumeFrame;  // frames run after the starting call
    };
    // Each wait is a whole number of 1/60 steps, such as 1.8 * 60 = 108, and must end on exactly
    // that frame although the steps are floats. A zero wait still costs one frame.
    for (Case c : {Case{0.0, 1}, Case{1.0 / 60, 1}, Case{0.5, 30}, Case{1.0, 60}, Case{1.8, 108}}) {
        // A fresh engine per case starts both the clock and the step log from nothing.
        host::Engine local;
        auto* seq = local.CreateObject("o")->AddComponent<Sequencer>();
        seq->StartSequence(seq->Wait(c.seconds));
        ASSERT_EQ(seq->steps, (std::vector<std::string>{"before"})) << c.seconds;
        for (int i = 0; i < c.resumeFrame - 1; ++i) local.Frame(1.0f / 60);
        EXPECT_EQ(seq->steps.size(), 1u) << "too early for " << c.seconds;
        local.Frame(1.0f / 60);
        EXPECT_EQ(seq->steps.size(), 2u) << "late for " << c.seconds;
    }
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
    s->StartSequence(s->Frames());
    Frames(2);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(s->frames, (std::vector<int64_t>{1, 2}));
}

TEST_F(SequenceTest, ScaledWaitsStopWithTimeRealWaitsDoNot) {
    // Ten frames cover about 0.167 s of unscaled time, past both 0.1 s waits, yet at scale zero
    // only the real one gets to "after".
    engine.SetTimeScale(0.0f);
    s->StartSequence(s->Wait(0.1));
    s->StartSequence(s->Wait(0.1, true));
    Frames(10);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"before", "before", "after"}));
}

TEST_F(SequenceTest, StopByNameAndStopAll) {
    s->StartSequence("a", s->Wait(0.1));
    s->StartSequence("b", s->Wait(0.1));
    EXPECT_TRUE(s->IsSequenceRunning("a"));
    s->StopSequence("a");
    EXPECT_FALSE(s->IsSequenceRunning("a"));
    EXPECT_TRUE(s->IsSequenceRunning("b"));
    Frames(10);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"before", "before", "after"}));

    s->steps.clear();
    s->StartSequence(s->Wait(0.1));
    s->StartSequence(s->Wait(0.2));
    // These two were started without a name, so only the stop-all call covers them here; 20
    // frames, about 0.33 s, would have finished both.
    s->StopAllSequences();
    Frames(20);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"before", "before"}));
}

TEST_F(SequenceTest, StoppingFromInsideFinishesTheCurrentStepOnly) {
    // StopsAll starts first but suspends before marking anything, so the second sequence's
    // "before" leads the list.
    s->StartSequence(s->StopsAll());
    s->StartSequence(s->Wait(0.5));
    Frames(60);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"before", "stopped all"}));
}

TEST_F(SequenceTest, InactiveObjectStopsThemDisablingDoesNot) {
    s->StartSequence(s->Wait(0.1));
    s->SetEnabled(false);
    Frames(10);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"before", "after"}));

    s->steps.clear();
    s->StartSequence(s->Wait(0.1));
    // No frame runs between the two calls, so deactivating must stop the sequence at once, and
    // reactivating must not bring it back.
    object->SetActive(false);
    object->SetActive(true);
    Frames(10);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"before"}));

    s->steps.clear();
    object->SetActive(false);
    s->StartSequence(s->Wait(0.0));
    EXPECT_TRUE(s->steps.empty()) << "starting on an inactive object does nothing";
}

TEST_F(SequenceTest, DestroyedObjectDropsItsSequences) {
    // The id is read first because object must not be dereferenced once it is destroyed.
    const host::ObjectId id = object->Id();
    s->StartSequence(s->Wait(0.1));
    engine.Destroy(object);
    Frames(10);  // would touch freed memory if the coroutine outlived its component
    EXPECT_EQ(engine.Find(id), nullptr);
}

}  // namespace
