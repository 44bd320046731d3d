// Pop-up tips: release spacing on game time, the step table, stay time-outs and fades, labels,
// reuse of idle tips, clearing, and what a broken table or template does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Trace.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/Text.h"
#include "tests/ui/UiSceneFixture.h"
#include "ui/UIGame.h"
#include "ui/UIPopTip.h"
#include "ui/UIPopTipItem.h"

namespace {

namespace fs = std::filesystem;
using ui::PopTipPayload;
using ui::PopTipType;
using ui::UIPopTip;
using ui::UIPopTipItem;

using uitest::kFrame;

// One "tip" line of the trace: the frame a tip came out in, the name of its list and its label.
struct TipEvent {
    int64_t frame = 0;
    std::string list;
    std::string text;
};

// The scene tests/ui/data/scenes/pop-tips.json: list "Tips" with the five authored steps
// (addTime 0.5, timeStep 0.25, stay times 0, 2.5, 2, 1.5, 0) and list "Notices", whose item
// template has no UIPopTipItem.
class UIPopTipTest : public uitest::UiSceneFixture {
protected:
    void SetUp() override {
        UiSceneFixture::SetUp();
        // Tests that loop over cases call Start again, which replaces the engine and makes earlier
        // item pointers invalid.
        Start();
    }

    // A fresh engine with the scene loaded; nothing has ticked yet.
    void Start() {
        LoadScene("scenes/pop-tips.json");
        tips = engine->FindObject("Tips")->GetComponent<UIPopTip>();
        notices = engine->FindObject("Notices")->GetComponent<UIPopTip>();
    }

    // A different dt plays the same scene at another frame rate.
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    int64_t Frame() const { return engine->GetTime().frameCount; }

    std::vector<TipEvent> TipEvents() const {
        std::vector<TipEvent> events;
        for (const auto& j : TraceEvents("tip")) events.push_back({j["frame"].get<int64_t>(), j["list"], j["text"]});
        return events;
    }

    // Null both for an index past the end and for a tip that has been destroyed.
    UIPopTipItem* Active(size_t i) const { return i < tips->activeItems.size() ? tips->activeItems[i].Get() : nullptr; }
    // Oldest tip first, so three shown tips read {3, 2, 1}. A destroyed tip still in the list
    // appears as -1.
    std::vector<int> ActiveSteps() const {
        std::vector<int> steps;
        for (const auto& ref : tips->activeItems) steps.push_back(ref ? ref->step : -1);
        return steps;
    }
    static float Alpha(const UIPopTipItem& item) { return item.Object().GetComponent<host::CanvasGroup>()->alpha; }
    static float Scale(const UIPopTipItem& item) { return item.Object().LocalScale().x; }
    static host::Vec2 Position(const UIPopTipItem& item) {
        return item.Object().GetComponent<host::RectTransform>()->AnchoredPosition();
    }
    // Runs frames until the list shows `count` tips or `limit` frames have gone.
    void RunUntilShown(size_t count, int limit = 600) {
        // The limit ends the wait if the tips never come, and the caller's checks then report it.
        for (int i = 0; i < limit && tips->activeItems.size() < count; ++i) Frames(1);
    }

    UIPopTip* tips = nullptr;
    UIPopTip* notices = nullptr;
};

TEST_F(UIPopTipTest, AuthoredStepListsBecomeTheStepTableAndTheRootHoldsTheLists) {
    ASSERT_EQ(tips->stepInfos.size(), 5u);
    // Each row takes the entries with the same index from the authored lists, so row 3 joins the
    // fourth alpha, scale, offset and stay time.
    EXPECT_FLOAT_EQ(tips->stepInfos[3].alpha, 0.6f);
    EXPECT_FLOAT_EQ(tips->stepInfos[3].scale, 0.8f);
    EXPECT_EQ(tips->stepInfos[3].offset, host::Vec2(0.0f, 140.0f));
    EXPECT_FLOAT_EQ(tips->stepInfos[3].stayTime, 1.5f);
    // Its lists have 3, 2, 3 and 3 entries: the table has as many rows as the shortest.
    EXPECT_EQ(notices->stepInfos.size(), 2u);
    ASSERT_TRUE(ui::UIGame::Instance());
    EXPECT_EQ(ui::UIGame::Instance()->popTipGeneral.Get(), tips);
    EXPECT_EQ(ui::UIGame::Instance()->popTipNotification.Get(), notices);
}

TEST_F(UIPopTipTest, TipsComeOutOneEveryAddTimeOfGameTimeEachPushingTheShownOnesOn) {
    struct Case {
        const char* name;
        float frame;
        float timeScale;
        std::vector<int64_t> releaseFrames;
    };
    // The first tip waits a full addTime as well. 0.5 s is 30 frames at 60 fps and 5 frames of 0.1
    // s. At half speed a frame brings 1/120 s of game time, so it takes 60.
    const Case cases[] = {
        {"60 fps", kFrame, 1.0f, {30, 60, 90}},
        {"10 fps", 0.1f, 1.0f, {5, 10, 15}},
        {"half speed", kFrame, 0.5f, {60, 120, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        engine->SetTimeScale(c.timeScale);
        for (const char* text : {"first", "second", "third"}) tips->AddPureText(text);
        std::vector<int64_t> released;
        std::vector<std::vector<int>> stepsAtRelease;
        // 400 frames leave room for the slowest case, which ends at frame 180.
        for (int i = 0; i < 400 && released.size() < 3; ++i) {
            const size_t before = tips->activeItems.size();
            Frames(1, c.frame);
            // A change in size can only be a release here: the shown tips stay at least 1.5 s per
            // step, and a new one comes every 0.5 s.
            if (tips->activeItems.size() != before) {
                released.push_back(Frame());
                stepsAtRelease.push_back(ActiveSteps());
            }
        }
        EXPECT_EQ(released, c.releaseFrames);
        // A new tip enters at step 1 and moves each shown one up a step, so the first has reached
        // step 3 when the third comes.
        EXPECT_EQ(stepsAtRelease, (std::vector<std::vector<int>>{{1}, {2, 1}, {3, 2, 1}}));
        const std::vector<TipEvent> events = TipEvents();
        ASSERT_EQ(events.size(), 3u);
        const char* texts[] = {"first", "second", "third"};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(events[i].frame, c.releaseFrames[i]);
            EXPECT_EQ(events[i].list, "Tips");
            EXPECT_EQ(events[i].text, texts[i]);
        }
    }
}

TEST_F(UIPopTipTest, TheOldestPushedOntoTheLastStepGoesIdleInTheLeavingPoseWithoutAFade) {
    for (const char* text : {"a", "b", "c", "d"}) tips->AddPureText(text);
    // Four are never shown at once, because the fourth release sends the oldest to idle. The wait
    // therefore runs its full 120 frames, with releases at 30, 60, 90 and 120.
    RunUntilShown(4, 120);
    EXPECT_EQ(Frame(), 120);
    EXPECT_EQ(ActiveSteps(), (std::vector<int>{3, 2, 1}));
    ASSERT_EQ(tips->idleItems.size(), 1u);
    UIPopTipItem* gone = tips->idleItems.front().Get();
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->LabelText(), "a");
    // Step 4 is the last of the five rows. A tip that reaches it is no longer active, though its
    // move to that pose has only begun.
    EXPECT_EQ(gone->step, 4);
    EXPECT_FALSE(gone->isActive);

    Frames(15);  // timeStep: the step 3 to 4 transition ends in the last step's pose, not a fade
    EXPECT_FLOAT_EQ(Alpha(*gone), 0.25f);
    EXPECT_FLOAT_EQ(Scale(*gone), 0.7f);
    EXPECT_EQ(Position(*gone), host::Vec2(0.0f, 210.0f));
}

TEST_F(UIPopTipTest, ALoneTipFadesWhereItStandsOnceItStaysLongerThanItsStep) {
    tips->AddPureText("alone");
    RunUntilShown(1);
    ASSERT_EQ(Frame(), 30);
    UIPopTipItem* tip = Active(0);
    ASSERT_TRUE(tip);

    // Shown at frame 30, the tip has been there exactly 2.5 s at frame 180. The stay must be
    // exceeded, so it times out in frame 181.
    Frames(150);  // exactly step 1's 2.5 s: not more yet
    EXPECT_TRUE(tip->isActive);
    EXPECT_FLOAT_EQ(Alpha(*tip), 1.0f);
    Frames(1);
    EXPECT_FALSE(tip->isActive);
    EXPECT_TRUE(tips->activeItems.empty());
    ASSERT_EQ(tips->idleItems.size(), 1u);
    // The tip joins the idle list as its fade starts, not when the fade ends.
    EXPECT_EQ(tips->idleItems.front().Get(), tip);

    // 7 of the fade's 15 frames, so alpha must lie strictly between its two ends.
    Frames(7);
    EXPECT_GT(Alpha(*tip), 0.0f);
    EXPECT_LT(Alpha(*tip), 1.0f);
    EXPECT_EQ(Position(*tip), host::Vec2(0.0f, 0.0f));
    Frames(8);  // timeStep 0.25 s after the time-out
    EXPECT_FLOAT_EQ(Alpha(*tip), 0.0f);
    EXPECT_FLOAT_EQ(Scale(*tip), 0.5f);
    // A time-out changes alpha and scale but not the place, unlike a push to the next step.
    EXPECT_EQ(Position(*tip), host::Vec2(0.0f, 0.0f));
}

TEST_F(UIPopTipTest, ANewTipRestartsTheStayOfTheShownOnesAtTheirNewStep) {
    tips->AddPureText("older");
    RunUntilShown(1);
    UIPopTipItem* older = Active(0);
    ASSERT_TRUE(older);
    // The release clock does not run while nothing is queued. The second tip, asked for at frame
    // 120, still waits its whole 30 frames and comes out at 150.
    Frames(90);
    tips->AddPureText("newer");
    RunUntilShown(2);
    ASSERT_EQ(Frame(), 150);  // 2 s after the first: its 2.5 s at step 1 had not run out
    UIPopTipItem* newer = Active(1);
    ASSERT_TRUE(newer);

    // At its old step the first tip would have gone just after frame 180. The push at 150 restarts
    // its stay with step 2's 2 s, so it lasts through frame 270 and goes in 271.
    Frames(120);  // step 2 stays 2 s from the push, well past the first tip's original time-out
    EXPECT_TRUE(older->isActive);
    Frames(1);
    EXPECT_FALSE(older->isActive);
    EXPECT_TRUE(newer->isActive);
    // The newer tip came out at 150 and stays 150 frames, so it goes in frame 301.
    Frames(30);  // step 1 stays 2.5 s
    EXPECT_FALSE(newer->isActive);
    EXPECT_EQ(Frame(), 301);
}

TEST_F(UIPopTipTest, TheLabelShowsWhatTheKindReadsFromThePayload) {
    tips->AddPureText("x");
    RunUntilShown(1);
    UIPopTipItem* tip = Active(0);
    ASSERT_TRUE(tip);
    struct Case {
        const char* name;
        PopTipType type;
        std::shared_ptr<const PopTipPayload> payload;
        const char* label;
    };
    // A level may be a number or text. A missing property or payload empties the label instead of
    // leaving "old", and only the kind None does not touch it.
    const Case cases[] = {
        {"plain text", PopTipType::PureText, PopTipPayload::Make("text", "hello"), "hello"},
        {"level", PopTipType::Level, PopTipPayload::Make("level", 7), "LEVEL 7 STARTS"},
        {"level written as text", PopTipType::Level, PopTipPayload::Make("level", "12"), "LEVEL 12 STARTS"},
        {"level without its property", PopTipType::Level, PopTipPayload::Make("text", "7"), ""},
        {"plain text without its property", PopTipType::PureText, PopTipPayload::Make("level", 7), ""},
        {"no payload", PopTipType::PureText, nullptr, ""},
        {"no kind leaves the label alone", PopTipType::None, PopTipPayload::Make("text", "new"), "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tip->text->SetText("old");
        // The kind goes to None first, so that setting the payload does not already rewrite the
        // label. The last call then has to read the payload for its own kind.
        tip->SetTipType(PopTipType::None);
        tip->SetValue(c.payload);
        tip->SetTipType(c.type);
        EXPECT_EQ(tip->LabelText(), c.label);
    }
}

TEST_F(UIPopTipTest, AnIdleTipIsReusedAndShowsItsNewKind) {
    const std::shared_ptr<const PopTipPayload> payloads[] = {
        PopTipPayload::Make("level", 3), PopTipPayload::Make("text", "again"), PopTipPayload::Make("level", 9)};
    // The kinds alternate, so a reused tip that kept its former kind would show a wrong or empty
    // label.
    const PopTipType kinds[] = {PopTipType::Level, PopTipType::PureText, PopTipType::Level};
    const char* labels[] = {"LEVEL 3 STARTS", "again", "LEVEL 9 STARTS"};
    host::ObjectId first;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]);
        tips->Add(kinds[i], payloads[i]);
        RunUntilShown(1);
        UIPopTipItem* tip = Active(0);
        ASSERT_TRUE(tip);
        if (i == 0) first = tip->Object().Id();
        // The same object must come back each time, with only its payload, kind and step renewed.
        EXPECT_EQ(tip->Object().Id(), first);
        EXPECT_EQ(tip->LabelText(), labels[i]);
        EXPECT_EQ(tip->step, 1);
        // timeStep is 0.25 s, or 15 frames: the move into step 1 has to undo the alpha 0 and scale
        // 0.5 left by the fade.
        Frames(15);  // the faded tip is whole again
        EXPECT_FLOAT_EQ(Alpha(*tip), 1.0f);
        EXPECT_FLOAT_EQ(Scale(*tip), 1.0f);
        // That makes 165 frames since the release, past the 150 that step 1 allows.
        Frames(150);  // timed out: idle again
        EXPECT_TRUE(tips->activeItems.empty());
    }
    // Three tips were shown in turn with one object.
    EXPECT_EQ(tips->Object().ChildCount(), 1u);
}

TEST_F(UIPopTipTest, ClearDropsTheQueuedAndShownTipsAndKeepsTheIdleOnes) {
    for (const char* text : {"a", "b", "c", "d"}) tips->AddPureText(text);
    RunUntilShown(4, 120);
    ASSERT_EQ(tips->idleItems.size(), 1u);
    // The id is kept instead of the pointer, to compare with the tip that comes out at the end.
    const host::ObjectId idle = tips->idleItems.front()->Object().Id();
    // These references turn false once their objects are destroyed, so they can be tested after
    // Clear.
    std::vector<host::ObjectRef> shown;
    for (const auto& ref : tips->activeItems) shown.emplace_back(&ref->Object());
    tips->AddPureText("queued 1");
    tips->AddPureText("queued 2");
    Frames(10);  // a third of addTime on the clock, which Clear leaves alone
    tips->Clear();
    EXPECT_EQ(tips->PendingCount(), 0u);
    EXPECT_TRUE(tips->activeItems.empty());
    // Clear empties the lists at once, but the objects themselves are gone only after a frame.
    Frames(1);
    for (const host::ObjectRef& ref : shown) EXPECT_FALSE(ref);

    // Time enough for both queued tips to come out, had Clear left them: the trace must still hold
    // the first four only.
    Frames(120);
    EXPECT_EQ(TipEvents().size(), 4u);
    EXPECT_EQ(tips->Object().ChildCount(), 1u);

    tips->AddPureText("after");
    // The clock kept its 10 frames and did not run while the queue was empty. 10 + 19 = 29 is one
    // short of addTime, and the next frame releases the tip.
    Frames(19);
    EXPECT_TRUE(tips->activeItems.empty());
    Frames(1);
    ASSERT_EQ(tips->activeItems.size(), 1u);
    EXPECT_EQ(Active(0)->Object().Id(), idle);
    EXPECT_EQ(Active(0)->LabelText(), "after");
}

TEST_F(UIPopTipTest, ATableOfFewerThanTwoStepsHoldsTheRequests) {
    for (size_t steps : {0u, 1u}) {
        SCOPED_TRACE(steps);
        Start();
        tips->stepInfos.resize(steps);
        tips->AddPureText("waiting");
        // Four times addTime. The request must neither come out nor be dropped while the table is
        // too short to give a tip its step 1.
        Frames(120);
        EXPECT_EQ(tips->Object().ChildCount(), 0u);
        EXPECT_EQ(tips->PendingCount(), 1u);
        tips->MoveAll();  // nothing shown, nothing to push
        EXPECT_TRUE(TipEvents().empty());
    }
}

TEST_F(UIPopTipTest, AnItemTemplateWithoutTheItemAddsNothing) {
    notices->AddPureText("lost");
    Frames(31);
    // Unlike with a short table, the request is used up: it leaves the queue, and the object made
    // from the template does not stay under the list.
    EXPECT_EQ(notices->PendingCount(), 0u);
    EXPECT_TRUE(notices->activeItems.empty());
    EXPECT_EQ(notices->Object().ChildCount(), 0u);
    EXPECT_TRUE(TipEvents().empty());
}

TEST_F(UIPopTipTest, DestroyedTipsInTheQueuesAreSkipped) {
    for (const char* text : {"a", "b", "c", "d"}) tips->AddPureText(text);
    // Frame 120: "a" is idle, and "b", "c" and "d" are shown at steps 3, 2 and 1.
    RunUntilShown(4, 120);
    ASSERT_EQ(tips->idleItems.size(), 1u);
    tips->AddPureText("e");
    // One frame short of the release of "e", which comes in frame 150.
    Frames(29);
    // Asked to go in the frame that releases "e": they still exist during it.
    engine->Destroy(&tips->idleItems.front()->Object());
    // Active(1) is "c", the middle one, so the push has to pass over a gap between two living
    // tips.
    engine->Destroy(&Active(1)->Object());
    Frames(1);
    // A new tip was made in place of the idle one; the push sent the oldest ("b") from step 3 to
    // idle and the other survivor on to step 2.
    ASSERT_EQ(TipEvents().size(), 5u);
    EXPECT_EQ(ActiveSteps(), (std::vector<int>{2, 1}));
    EXPECT_EQ(Active(0)->LabelText(), "d");
    EXPECT_EQ(Active(1)->LabelText(), "e");
    ASSERT_EQ(tips->idleItems.size(), 1u);
    EXPECT_EQ(tips->idleItems.front()->LabelText(), "b");
    // "a" and "c" are gone, which leaves "b" idle and "d" and "e" shown.
    EXPECT_EQ(tips->Object().ChildCount(), 3u);
}

TEST_F(UIPopTipTest, AStoppedClockHoldsTheTips) {
    // Without spacing a queued tip comes out in the next running frame, so only the stopped clock
    // can hold back the second one.
    tips->addTime = 0.0f;
    tips->AddPureText("shown");
    Frames(1);
    ASSERT_EQ(tips->activeItems.size(), 1u);
    engine->SetTimeScale(0.0f);
    tips->AddPureText("held");
    // 10 s of frames, four times the stay at step 1. With no game time passing, the shown tip does
    // not time out and the queued one is not released.
    Frames(600);
    EXPECT_EQ(ActiveSteps(), (std::vector<int>{1}));
    EXPECT_TRUE(Active(0)->isActive);
    engine->SetTimeScale(1.0f);
    Frames(1);
    // One running frame is enough: the held tip comes out and pushes the first to step 2.
    EXPECT_EQ(ActiveSteps(), (std::vector<int>{2, 1}));
}

}  // namespace
