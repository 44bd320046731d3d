// What the levels tell the player, played headless and read from the trace: the level-start tip,
// point markers and emoji that match what happened, the pause page, settings kept across runs and
// the stage cleared when a level ends.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/BornItemManager.h"
#include "game/Item.h"
#include "host/canvas/Text.h"
#include "tests/game/LevelSession.h"
#include "tests/game/Players.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory, removed with all its runs at the end. mkdtemp writes the
// final name into the array it gets, so the pattern can't be a string literal.
class FeedbackSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/smooch-feedback-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }

    // An unnamed run gets a new directory, run1, run2 and so on, and so starts without saved data.
    // Passing the same name twice makes the second session find what the first one stored.
    std::unique_ptr<LevelSession> Play(int scene, const std::string& script, const std::string& run = "") {
        return std::make_unique<LevelSession>(dir / (run.empty() ? "run" + std::to_string(++runs) : run), scene, script);
    }
    // Plays until the first collect whose delta has the wanted sign; null when none came in time.
    static std::unique_ptr<TraceLine> FirstCollect(LevelSession& s, bool gain, double limit) {
        // Advances a quarter of a simulated second at a time and rescans the trace from its start,
        // so the earliest match wins. The line is returned as a copy, and a delta of zero counts
        // as no gain.
        while (s.Engine().GetTime().unscaledTime < limit) {
            for (const TraceLine& line : s.Trace("collect"))
                if ((Field(line, "delta") > 0.0) == gain) return std::make_unique<TraceLine>(line);
            s.RunUntil(s.Engine().GetTime().unscaledTime + 0.25);
        }
        return nullptr;
    }
    // Also returns 0 when there is no spawner or no area, so a test expecting 0 should first see
    // items there.
    static int ItemsOnTheTrack() {
        game::BornItemManager* spawner = game::BornItemManager::Instance();
        host::GameObject* area = spawner ? spawner->bornArea.Get() : nullptr;
        if (!area) return 0;
        std::vector<game::Item*> items;
        area->GetComponentsInChildren<game::Item>(items);
        return static_cast<int>(items.size());
    }

    fs::path dir;
    int runs = 0;
};

// The number shown is one more than the levels completed: 1 at the start, 2 after the call at 2 s
// and 3 after the one at 4 s.
TEST_F(FeedbackSceneTest, TheLevelStartTipCountsTheCompletedLevels) {
    auto s = Play(0, "2 call GameManager NextGame\n4 call GameManager NextGame\n");
    s->RunUntil(1.0);
    EXPECT_TRUE(s->Find("tip", R"("list":"PopTipGeneral","text":"LEVEL 1 STARTS")"));
    EXPECT_TRUE(s->Find("tip", R"("list":"PopTipNotification","text":"Catch hearts and gems!")"));
    s->RunUntil(5.0);
    EXPECT_TRUE(s->Find("tip", R"("text":"LEVEL 2 STARTS")"));
    auto third = s->Find("tip", R"("text":"LEVEL 3 STARTS")");
    ASSERT_TRUE(third);
    EXPECT_GT(third->t, 4.0);
    host::GameObject* label = s->Engine().FindObject("LevelLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetComponent<host::Text>()->text, "LEVEL 3");
}

TEST_F(FeedbackSceneTest, AGoodCatchShowsItsPointsAtTheMouthAndAHappyFace) {
    auto s = Play(0, "");
    s->SetPlayer(GoodPlayer());
    auto collect = FirstCollect(*s, true, 30.0);
    ASSERT_TRUE(collect);
    s->RunUntil(collect->t + 0.1);
    // Markers show whole points with a space after the sign: a delta of 5 is looked up as "+ 5".
    const int delta = static_cast<int>(Field(*collect, "delta"));
    auto marker = s->Find("hud", "\"text\":\"+ " + std::to_string(delta) + "\"");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->frame, collect->frame);
    // At the mouths, which meet near the middle of the screen, above its centre.
    EXPECT_LT(std::fabs(Field(*marker, "x")), 120.0);
    EXPECT_GT(Field(*marker, "y"), 0.0);
    auto emoji = s->Find("emoji", "\"character\":\"" + StringField(*collect, "character") + "\"");
    ASSERT_TRUE(emoji);
    EXPECT_EQ(StringField(*emoji, "sprite"), "emoji_happy");
}

TEST_F(FeedbackSceneTest, ABadCatchShowsALossMarkerASadFaceAndOuch) {
    auto s = Play(0, "");
    s->SetPlayer(SpoilerPlayer());
    auto collect = FirstCollect(*s, false, 30.0);
    ASSERT_TRUE(collect);
    s->RunUntil(collect->t + 1.0);
    // The delta is negative here and the marker carries its own minus, so -5 is looked up as "-
    // 5".
    const int loss = static_cast<int>(-Field(*collect, "delta"));
    EXPECT_TRUE(s->Find("hud", "\"text\":\"- " + std::to_string(loss) + "\""));
    // Would match a loss printed as if it were a gain, such as "+ -5".
    EXPECT_FALSE(s->Find("hud", "+ -"));
    // The emoji has to belong to the same frame and character as the catch; if several lines fit,
    // the last one decides.
    bool sad = false;
    for (const TraceLine& line : s->Trace("emoji"))
        if (line.frame == collect->frame && StringField(line, "character") == StringField(*collect, "character"))
            sad = StringField(line, "sprite") == "emoji_sad";
    EXPECT_TRUE(sad);
    EXPECT_TRUE(s->Find("tip", R"("list":"PopTipNotification","text":"Ouch!")"));
}

// The press lasts 0.05 s and starts a kiss with no item between the faces. Contact, marker and
// emoji must all fall in one frame.
TEST_F(FeedbackSceneTest, AnEmptyKissShowsASadFaceAndMinusThreeBetweenTheFaces) {
    auto s = Play(0, "1 down\n1.05 up\n");
    s->RunUntil(2.5);
    auto mouth = s->Find("mouth");
    ASSERT_TRUE(mouth);
    auto marker = s->Find("hud", R"("text":"- 3")");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->frame, mouth->frame);
    EXPECT_LT(std::fabs(Field(*marker, "x")), 60.0);
    auto emoji = s->Find("emoji");
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->frame, mouth->frame);
    EXPECT_EQ(StringField(*emoji, "sprite"), "emoji_sad");
    // The hint has done its job after the first kiss.
    EXPECT_TRUE(s->Find("tween", R"("object":"Hint","component":"TweenAlpha","event":"out")"));
}

TEST_F(FeedbackSceneTest, ThePausePageStopsTheLevelUntilResumed) {
    auto s = Play(0, "2 click ButtonPause\n8 click ButtonResume\n");
    s->RunUntil(12.0);
    EXPECT_TRUE(s->Find("page", R"("name":"PagePause","step":"in")"));
    EXPECT_TRUE(s->Find("pause", R"("paused":true,"reason":"pause")"));
    // Counting starts at 2.05 s to leave the click at 2 s time to take effect. The count after 8 s
    // shows that the spawner resumed, as the first count would be 0 for a spawner that had stopped
    // for good.
    int during = 0, after = 0;
    for (const TraceLine& line : s->Trace("spawn")) {
        if (line.t > 2.05 && line.t < 8.0) ++during;
        if (line.t > 8.0) ++after;
    }
    EXPECT_EQ(during, 0);
    EXPECT_GT(after, 0);
}

TEST_F(FeedbackSceneTest, ASettingSwitchedOffStaysOffInTheNextRun) {
    {
        // The block ends this session before the next one opens the same directory, so the second
        // run reads what the first has finished writing. The switch is reached through the pause
        // page and its options.
        auto s = Play(0, "1 click ButtonPause\n1.5 click ButtonOptions\n2 click SwitchMusic\n", "first");
        s->RunUntil(3.0);
        auto off = s->Find("setting", R"("name":"music","value":false)");
        ASSERT_TRUE(off);
        // Ties the line to the click at 2 s and not to the settings reported at the start of the
        // run.
        EXPECT_GE(off->t, 2.0);
    }
    auto s = Play(0, "", "first");
    s->RunUntil(0.5);
    auto start = s->Find("setting", R"("name":"music")");
    ASSERT_TRUE(start);
    // The stored value has to be in force from the first frame, before any input.
    EXPECT_EQ(start->frame, 1);
    EXPECT_NE(start->json.find(R"("value":false)"), std::string::npos) << start->json;
    // Sound was never touched, which shows that switching music off left it alone.
    EXPECT_TRUE(s->Find("setting", R"("name":"sound","value":true)"));
}

TEST_F(FeedbackSceneTest, TheEndOfALevelClearsTheStage) {
    auto s = Play(0, "6 call GameManager SetIsSuccess true\n");
    s->RunUntil(6.0);
    // Without items on the track here, the zero at 7 s would prove nothing.
    ASSERT_GT(ItemsOnTheTrack(), 0);
    s->RunUntil(7.0);
    EXPECT_EQ(ItemsOnTheTrack(), 0);
    EXPECT_TRUE(s->Find("page", R"("name":"PageSucceeded","step":"in")"));
    for (const char* name : {"ManEmoji", "WomenEmoji"}) {
        host::GameObject* emoji = s->Engine().FindObject(name);
        ASSERT_TRUE(emoji);
        // The emoji objects still exist after the level; a scale close to 0 is what hides them.
        EXPECT_LT(emoji->LocalScale().x, 0.01f) << name;
    }
}

}  // namespace
}  // namespace gametest
