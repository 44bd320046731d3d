// Pages: in and out steps after their delays, superseding sequences, deactivation, start trigger.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "ui/Register.h"
#include "ui/UIPage.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts what the page's events reach.
class Probe : public host::Component {
public:
    int ins = 0;
    int outs = 0;
    void In() { ++ins; }
    void Out() { ++outs; }
};

class UIPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is global while SetUp runs for each test, so a static initialiser registers
        // the types once per process.
        static const bool registered = [] {
            ui::RegisterUiTypes(host::TypeRegistry::Global());
            host::TypeRegistry::Global().Add<Probe>("UIPageTestProbe").Op("In", &Probe::In).Op("Out", &Probe::Out);
            return true;
        }();
        (void)registered;
        host::SetLogQuiet(true);
        engine = std::make_unique<host::Engine>();
        host::GameObject* object = engine->CreateObject("Page");
        probe = object->AddComponent<Probe>();
        page = object->AddComponent<ui::UIPage>();
        // Handlers name their target by object id, component id and operation, so "In" must match
        // the name registered for Probe above.
        page->onIn.AddHandler({object->Id(), probe->Id(), "In", {}});
        page->onOut.AddHandler({object->Id(), probe->Id(), "Out", {}});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }

    std::unique_ptr<host::Engine> engine;
    Probe* probe = nullptr;
    ui::UIPage* page = nullptr;
};

TEST_F(UIPageTest, InStepRunsAfterItsDelayNeverInsideTheCall) {
    page->In();
    EXPECT_FALSE(page->State());
    EXPECT_EQ(probe->ins, 0);
    // In only schedules the step. Even with no delay set, it runs in the next frame.
    Frames(1);
    EXPECT_TRUE(page->State());
    EXPECT_EQ(probe->ins, 1);

    page->delayIn = 0.5f;
    page->SetState(true);  // no test for an unchanged value: the in step runs again
    // 0.5 s is 30 frames: nothing happens through the 29th, and the step runs in the 30th.
    Frames(29);
    EXPECT_EQ(probe->ins, 1);
    Frames(1);
    EXPECT_EQ(probe->ins, 2);
}

TEST_F(UIPageTest, OutWithinTheInDelayCancelsTheInStep) {
    page->delayIn = 0.5f;
    page->delayOut = 0.25f;
    page->In();
    Frames(10);
    page->Out();
    // The in step was due at frame 30 and the out step is due at 10 + 15 = 25. Running to frame 70
    // passes both, so a surviving in step would be counted.
    Frames(60);
    EXPECT_EQ(probe->ins, 0);
    EXPECT_EQ(probe->outs, 1);
    EXPECT_FALSE(page->State());
}

TEST_F(UIPageTest, DeactivationFollowsTheOutStepUnlessInComesFirst) {
    page->disactiveWhenOut = true;
    page->delayOut = 0.5f;
    page->Out();
    Frames(20);
    page->Out();  // the first out is cancelled; one out step, 0.5 s after this call
    // The first out was due at frame 30, the second at 20 + 30 = 50. At frame 49 neither has run,
    // which shows that the first was cancelled.
    Frames(29);
    EXPECT_EQ(probe->outs, 0);
    Frames(1);
    EXPECT_EQ(probe->outs, 1);
    // The deactivation has a delay of its own, counted from the out step: 60 frames, or 1 s.
    Frames(59);
    EXPECT_TRUE(page->Object().ActiveSelf());
    Frames(1);
    EXPECT_FALSE(page->Object().ActiveSelf());

    page->activeWhenIn = true;
    page->In();
    // In activates the object within the call, as an inactive one could not run the step.
    EXPECT_TRUE(page->Object().ActiveSelf());
    Frames(1);
    page->Out();
    // The out step ran at frame 30, so 10 of the 60 frames before deactivation have passed. In
    // must cancel the rest.
    Frames(40);
    page->In();  // within delayOut + delayDisactive: stays active
    Frames(120);
    EXPECT_TRUE(page->Object().ActiveSelf());
    EXPECT_TRUE(page->State());
}

TEST_F(UIPageTest, TriggerInOnStartFiresOnInOnceAndLeavesTheStateAlone) {
    page->triggerInOnStart = true;
    Frames(3);
    EXPECT_EQ(probe->ins, 1);
    // The trigger raises onIn without running the in step, so the page does not count as in.
    EXPECT_FALSE(page->State());
}

}  // namespace
