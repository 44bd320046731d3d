// The two level scenes played headless by input script and by scripted players, checked through
// their trace: mode 1 scoring, failure and success, the next level and restart, hiding the game;
// mode 2 holding, separation and the go-to-bed finale.

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Character.h"
#include "host/Prefs.h"
#include "tests/game/LevelSession.h"
#include "tests/game/Players.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

class LevelSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/smooch-level-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<LevelSession> Play(int scene, const std::string& script, uint64_t seed = 1) {
        return std::make_unique<LevelSession>(dir / ("run" + std::to_string(++runs)), scene, script, seed);
    }
    static game::Character* CharacterNamed(LevelSession& s, const char* name) {
        host::GameObject* o = s.Engine().FindObject(name);
        return o ? o->GetComponent<game::Character>() : nullptr;
    }
    // Score values in trace order.
    static std::vector<double> Scores(const LevelSession& s) {
        std::vector<double> out;
        for (const TraceLine& line : s.Trace("score")) out.push_back(Field(line, "value"));
        return out;
    }

    fs::path dir;
    int runs = 0;
};

TEST_F(LevelSceneTest, ModeOneStartsAtTwelveAndAnEmptyKissCostsThree) {
    auto s = Play(0, "1 down\n1.05 up\n");
    s->RunUntil(3.0);
    auto first = s->Find("score");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame, 1);
    EXPECT_EQ(Field(*first, "value"), 12.0);
    EXPECT_TRUE(s->Find("analytics", R"("status":"start","progression":"Level1")"));
    EXPECT_TRUE(s->Find("page", R"("name":"PageGame","step":"in")"));
    // The mouths meet once, and one kiss is charged once.
    ASSERT_EQ(s->Count("mouth"), 1);
    auto mouth = s->Find("mouth");
    EXPECT_GT(mouth->t, 1.0);
    EXPECT_LT(mouth->t, 1.6);
    EXPECT_EQ(Scores(*s), (std::vector<double>{12.0, 9.0}));
}

TEST_F(LevelSceneTest, ATapInTheFrameAKissEndsStartsTheKissOver) {
    // Where the first kiss of a tap at 1 s ends when nothing else happens.
    auto first = Play(0, "1 down\n1.02 up\n");
    first->RunUntil(3.0);
    double endTime = 0.0;
    for (const TraceLine& line : first->Trace("anim"))
        if (line.t > 1.0 && line.json.find(R"("object":"ManModel","state":"Empty","layer":1)") != std::string::npos) {
            endTime = line.t;
            break;
        }
    ASSERT_GT(endTime, 1.0);
    // A tap in that very frame used to leave the couple leaning in for good, deaf to later taps.
    char script[160];
    std::snprintf(script, sizeof script, "1 down\n1.02 up\n%.4f down\n%.4f up\n%.4f down\n%.4f up\n", endTime - 0.005,
                  endTime + 0.02, endTime + 2.5, endTime + 2.52);
    auto s = Play(0, script);
    s->RunUntil(endTime + 4.5);
    for (const char* model : {"ManModel", "WomenModel"}) {
        const std::string kiss = std::string(R"("object":")") + model + R"(","state":"KissTap")";
        const std::string rest = std::string(R"("object":")") + model + R"(","state":"Empty","layer":1)";
        EXPECT_EQ(s->Count("anim", kiss), 2) << model << ": the tap after the restarted kiss starts another";
        EXPECT_EQ(s->Count("anim", rest), 3) << model << ": every kiss ends";
    }
}

TEST_F(LevelSceneTest, ModeOneCaughtWantedItemAddsItsScore) {
    auto s = Play(0, "");
    s->SetPlayer(GoodPlayer());
    game::Character* man = CharacterNamed(*s, "Man");
    ASSERT_TRUE(man);
    while (s->Count("collect") == 0 && s->Engine().GetTime().unscaledTime < 30.0)
        s->RunUntil(s->Engine().GetTime().unscaledTime + 0.5);
    auto collect = s->Find("collect");
    ASSERT_TRUE(collect);
    const double delta = Field(*collect, "delta");
    EXPECT_GT(delta, 0.0);
    const std::string kind = StringField(*collect, "kind");
    EXPECT_TRUE(kind == "Item_Heart" || kind == "Item_Good") << kind;
    // The first change after the start is the catch: 12 + its score.
    const std::vector<double> scores = Scores(*s);
    ASSERT_GE(scores.size(), 2u);
    EXPECT_EQ(scores[1], 12.0 + delta);
    // The caught item grows, shrinks and goes within about half a second.
    s->RunUntil(s->Engine().GetTime().unscaledTime + 0.6);
    EXPECT_GE(s->Count("destroy"), 1);
}

TEST_F(LevelSceneTest, ModeOneCarelessPlayerLosesAtZero) {
    auto s = Play(0, "");
    s->SetPlayer(CarelessPlayer());
    s->RunUntil(25.0);
    auto failed = s->Find("flag", R"("name":"IsFailed")");
    ASSERT_TRUE(failed);
    EXPECT_LT(failed->t, 20.0);
    EXPECT_EQ(Scores(*s).back(), 0.0);
    EXPECT_FALSE(s->Find("flag", R"("name":"IsSuccess")"));
    // The spawner stops, the pages swap and both characters play their failure.
    for (const TraceLine& spawn : s->Trace("spawn")) EXPECT_LE(spawn.frame, failed->frame);
    auto out = s->Find("page", R"("name":"PageGame","step":"out")");
    auto in = s->Find("page", R"("name":"PageFailed","step":"in")");
    ASSERT_TRUE(out && in);
    EXPECT_GT(out->frame, failed->frame);
    EXPECT_GT(in->frame, failed->frame);
    EXPECT_TRUE(s->Find("anim", R"("object":"ManModel","state":"FailedAni","layer":0)"));
    EXPECT_TRUE(s->Find("anim", R"("object":"WomenModel","state":"FailedAni","layer":0)"));
}

TEST_F(LevelSceneTest, ModeOneGoodPlayerWinsInTwentyToFortyFiveSeconds) {
    auto s = Play(0, "");
    s->SetPlayer(GoodPlayer());
    s->RunUntil(50.0);
    auto won = s->Find("flag", R"("name":"IsSuccess")");
    ASSERT_TRUE(won);
    EXPECT_GE(won->t, 20.0);
    EXPECT_LE(won->t, 45.0);
    EXPECT_FALSE(s->Find("flag", R"("name":"IsFailed")"));
    EXPECT_TRUE(s->Find("page", R"("name":"PageSucceeded","step":"in")"));
    EXPECT_TRUE(s->Find("anim", R"("object":"WomenModel","state":"SuccessAni","layer":0)"));
    // The bar ends the level at 99 %, a little before the score reaches the target.
    EXPECT_EQ(Scores(*s).back(), 70.0);
}

TEST_F(LevelSceneTest, ModeOneFullBarSucceedsAndNextGameLoadsTheSecondLevel) {
    auto s = Play(0, "1 call GameManager SetScore 70\n4 call GameManager NextGame\n");
    s->RunUntil(4.5);
    auto won = s->Find("flag", R"("name":"IsSuccess")");
    ASSERT_TRUE(won);
    EXPECT_LT(won->t, 4.0);
    EXPECT_TRUE(s->Find("analytics", R"("status":"complete","progression":"0")"));
    EXPECT_TRUE(s->Find("prefs", R"("key":"Level","value":1)"));
    auto next = s->Find("scene", R"("index":1)");
    ASSERT_TRUE(next);
    EXPECT_TRUE(s->Find("analytics", R"("status":"start","progression":"Level2")"));
    EXPECT_EQ(s->Engine().GetPrefs().GetInt("Level"), 1);
}

TEST_F(LevelSceneTest, EndPageButtonsRestartAndMoveOn) {
    auto s = Play(0, "0.5 call GameManager SetScore 0\n2 click ButtonRestart\n"
                     "3 call GameManager SetScore 70\n6 click ButtonNext\n");
    s->RunUntil(6.5);
    const std::vector<TraceLine> scenes = s->Trace("scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_NE(scenes[1].json.find(R"("index":0)"), std::string::npos);
    EXPECT_GE(scenes[1].t, 2.0);
    EXPECT_LT(scenes[1].t, 2.1);
    EXPECT_NE(scenes[2].json.find(R"("index":1)"), std::string::npos);
    EXPECT_EQ(s->Engine().GetPrefs().GetInt("Level"), 1);
    EXPECT_EQ(s->Count("mouth"), 0);  // pressing a button is no kiss
}

TEST_F(LevelSceneTest, SecondNextGameReturnsToTheFirstLevelAndRestartKeepsTheCount) {
    auto s = Play(0, "0.5 call GameManager NextGame\n1 call GameManager NextGame\n1.5 call GameManager ReStartGame\n");
    s->RunUntil(2.0);
    EXPECT_TRUE(s->Find("analytics", R"("status":"complete","progression":"1")"));
    EXPECT_EQ(s->Engine().GetPrefs().GetInt("Level"), 2);
    const std::vector<TraceLine> scenes = s->Trace("scene");
    ASSERT_EQ(scenes.size(), 4u);
    EXPECT_NE(scenes[1].json.find(R"("index":1)"), std::string::npos);
    EXPECT_NE(scenes[2].json.find(R"("index":0)"), std::string::npos);
    EXPECT_NE(scenes[3].json.find(R"("index":0)"), std::string::npos);  // the restart
    EXPECT_EQ(s->Count("prefs", R"("key":"Level")"), 2);
}

TEST_F(LevelSceneTest, HidingTheGameStopsScaledTimeUntilItIsShown) {
    auto s = Play(0, "1 hide\n3 show\n");
    s->RunUntil(5.0);
    const host::Time& time = s->Engine().GetTime();
    EXPECT_NEAR(time.time, 3.0, 0.02);
    EXPECT_EQ(time.timeScale, 1.0f);
    for (const TraceLine& spawn : s->Trace("spawn")) EXPECT_FALSE(spawn.t > 1.02 && spawn.t < 3.0) << spawn.json;
}

TEST_F(LevelSceneTest, SameSeedAndInputGiveTheSameTrace) {
    std::vector<TraceLine> traces[2];
    for (auto& trace : traces) {
        // One engine at a time: references resolve against the newest one.
        auto s = Play(0, "1 down\n1.05 up\n2.5 down\n2.55 up\n", 5);
        s->RunUntil(6.0);
        trace = s->Trace();
    }
    const auto& ta = traces[0];
    const auto& tb = traces[1];
    ASSERT_EQ(ta.size(), tb.size());
    for (size_t i = 0; i < ta.size(); ++i) EXPECT_EQ(ta[i].json, tb[i].json);
}

TEST_F(LevelSceneTest, ModeTwoHoldingGrowsTheScore) {
    auto s = Play(1, "0.5 down\n");
    s->RunUntil(6.0);
    auto man = s->Find("mouth", R"("character":"Man","mode":2)");
    ASSERT_TRUE(man);
    EXPECT_TRUE(s->Find("mouth", R"("character":"Women","mode":2)"));
    // While the mouths touch, each character adds 0.01 a frame until something is caught.
    auto caught = s->Find("collect");
    ASSERT_TRUE(caught);
    const std::vector<TraceLine> lines = s->Trace("score");
    int grew = 0;
    double last = 0.0;
    for (const TraceLine& line : lines) {
        if (line.frame >= caught->frame) break;
        EXPECT_GT(Field(line, "value"), last);
        last = Field(line, "value");
        ++grew;
    }
    const double frames = static_cast<double>(caught->frame - man->frame);
    EXPECT_NEAR(last, 0.02 * frames, 0.03);
    EXPECT_GE(grew, 20);
    EXPECT_FALSE(s->Find("flag"));
}

TEST_F(LevelSceneTest, ModeTwoUnwantedItemSeparatesTheCouple) {
    auto s = Play(1, "0.5 down\n");
    game::Character* man = CharacterNamed(*s, "Man");
    game::Character* women = CharacterNamed(*s, "Women");
    ASSERT_TRUE(man && women);
    host::Engine& engine = s->Engine();
    // Hold until an unwanted item is caught.
    bool separated = false;
    while (!separated && engine.GetTime().unscaledTime < 60.0) {
        engine.Frame(1.0f / 60.0f);
        separated = man->NeedSeparate() || women->NeedSeparate();
    }
    ASSERT_TRUE(separated);
    auto bad = s->Find("collect", R"("delta":-)");
    ASSERT_TRUE(bad);
    const float kissAtCatch = man->KissAniPercent();
    s->RunUntil(engine.GetTime().unscaledTime + 0.5);
    // Still held, yet the kiss eases back and the mouths no longer touch.
    EXPECT_TRUE(engine.GetInput().PointerHeld());
    EXPECT_LT(man->KissAniPercent(), kissAtCatch);
    EXPECT_FALSE(man->IsKissHide());
    EXPECT_FALSE(man->IsGetMouthInHide());
    s->RunUntil(engine.GetTime().unscaledTime + 3.0);
    EXPECT_FALSE(man->NeedSeparate());
    EXPECT_FALSE(women->NeedSeparate());
    EXPECT_TRUE(man->IsKissHide());  // the held touch kisses again
}

TEST_F(LevelSceneTest, ModeTwoFullBarRunsTheGoToBedSequence) {
    // Not held: nothing is caught while the bar fills.
    auto s = Play(1, "2 call GameManager SetScore 127\n");
    s->RunUntil(8.0);
    auto bed = s->Find("flag", R"("name":"IsGoToBed")");
    ASSERT_TRUE(bed);
    EXPECT_FALSE(s->Find("flag", R"("name":"IsSuccess")"));
    auto settled = s->Find("goToBed", R"("step":"bedSettled")");
    auto tilted = s->Find("goToBed", R"("step":"tilted")");
    auto page = s->Find("page", R"("name":"PageSucceeded","step":"in")");
    ASSERT_TRUE(settled && tilted && page);
    // The sequence starts during a frame's ticks and its tweens advance in that same frame, so its
    // clock starts where that frame began.
    const double start = bed->t - 1.0 / 60.0;
    EXPECT_NEAR(settled->t - start, 1.8, 1e-3);
    EXPECT_EQ(page->frame, settled->frame + 1);  // called in at 1.8 s, in on the next frame
    EXPECT_NEAR(tilted->t - start, 3.8, 1e-3);
    EXPECT_TRUE(s->Find("anim", R"("object":"ManModel","state":"KissInBed","layer":1)"));
    EXPECT_TRUE(s->Find("anim", R"("object":"WomenModel","state":"KissInBed","layer":2)"));
    EXPECT_TRUE(s->Find("camera", R"("object":"Cam2")"));
    EXPECT_FALSE(s->Engine().FindObject("TrackArea")->ActiveSelf());
}

TEST_F(LevelSceneTest, ModeTwoHoldingThroughReachesTheBedWithinTwoMinutes) {
    auto s = Play(1, "0.5 down\n");
    s->RunUntil(121.0);
    auto bed = s->Find("flag", R"("name":"IsGoToBed")");
    ASSERT_TRUE(bed);
    EXPECT_LT(bed->t, 120.0);
}

TEST_F(LevelSceneTest, ALevelLeftWithoutInputKeepsABoundedNumberOfObjects) {
    for (int scene : {0, 1}) {
        auto s = Play(scene, "");
        const host::Engine& engine = s->Engine();
        // The most objects alive at once in each minute after the first.
        std::vector<size_t> most;
        for (int minute = 1; minute < 4; ++minute) {
            s->RunUntil(60.0 * minute);
            most.push_back(0);
            for (int second = 1; second <= 60; ++second) {
                s->RunUntil(60.0 * minute + second);
                most.back() = std::max(most.back(), engine.ObjectTable().Count());
            }
        }
        // Items keep coming every couple of seconds (each a handful of objects); the ones nobody
        // caught leave for good, so the count only wobbles with the kinds in flight.
        EXPECT_GE(s->Count("spawn"), 80) << "scene " << scene;
        EXPECT_LE(most.back(), most.front() + most.front() / 5) << "scene " << scene;
    }
}

}  // namespace
}  // namespace gametest
