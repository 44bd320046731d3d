// The tween demo scene played headless: one call starts a timer, and designer events carry the
// rest (page fade and pop, title slide, icon spin timed by the title, a life row re-flowing as a
// heart grows, the page going out again on its own). Checked through the trace and by frame.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TweenTestSupport.h"
#include "host/AssetDatabase.h"
#include "host/ObjectTemplate.h"
#include "host/Trace.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/RectTransform.h"
#include "tween/TweenActive.h"

namespace {

namespace fs = std::filesystem;

// Loads a scene into a headless engine, triggers one operation and then only advances frames, so
// whatever happens later is driven by the scene's own event bindings. Values on screen are read at
// chosen frames through small getters, while completions are read back from a trace file opened
// before the scene is instantiated. Frame numbers are absolute, which lets the checkpoints and the
// trace entries be compared directly.
class DemoSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        tweentest::RegisterAll();
        host::SetLogQuiet(true);
        tracePath = fs::temp_directory_path() / ("smooch-tween-demo-" + std::to_string(::getpid()) + ".jsonl");
        std::string error;
        ASSERT_TRUE(engine.GetTrace().Open(tracePath.string(), error)) << error;
        const auto scene = engine.Assets().LoadScene("scenes/tween-demo.json", error);
        ASSERT_TRUE(scene) << error;
        engine.Instantiate(*scene->objects);
    }
    void TearDown() override { fs::remove(tracePath); }

    static host::EngineConfig Config() {
        host::EngineConfig c;
        c.assetsRoot = SMOOCH_TWEEN_DATA_DIR;
        return c;
    }

    // Takes an absolute frame number, not a count, and does nothing if that frame has already been
    // reached. Checkpoints must therefore come in rising order.
    void RunTo(int64_t frame) {
        while (engine.GetTime().frameCount < frame) engine.Frame(tweentest::kFrame);
    }
    // The name must exist, as the result is dereferenced. The test also relies on finding Cue and
    // Page after they have become inactive.
    host::GameObject& Get(const char* name) {
        host::GameObject* o = engine.FindObject(name);
        EXPECT_TRUE(o) << name;
        return *o;
    }
    float PageAlpha() { return Get("Page").GetComponent<host::CanvasGroup>()->alpha; }
    float PageScale() { return Get("Page").LocalScale().x; }
    // Heart1's growth shows here: the row pushes the second heart's left edge along as the first
    // one widens.
    float Heart2Left() { return Get("Heart2").GetComponent<host::RectTransform>()->RectInParent().min.x; }

    // "Object/Component/event@frame" of every tween completion so far, sorted.
    std::vector<std::string> TweenEvents() {
        // Closing the trace completes the file for reading but also ends recording, so call this
        // once, after the last frame of interest.
        engine.GetTrace().Close();
        std::vector<std::string> events;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j["ev"] != "tween") continue;
            events.push_back(j["object"].get<std::string>() + "/" + j["component"].get<std::string>() + "/" +
                             j["event"].get<std::string>() + "@" + std::to_string(j["frame"].get<int>()));
        }
        // Text order, not time order: entries group by object and component, so the order of
        // completions within one frame is not tested.
        std::sort(events.begin(), events.end());
        return events;
    }

    host::Engine engine{Config()};
    fs::path tracePath;
};

TEST_F(DemoSceneTest, OneCueShowsThePageAndItLeavesOnItsOwn) {
    RunTo(1);
    EXPECT_FLOAT_EQ(PageAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(PageScale(), 0.8f) << "TweenScale applied its out value on creation";
    EXPECT_EQ(Get("Page").GetComponent<host::RectTransform>()->Size(), host::Vec2(680.0f, 1240.0f));
    EXPECT_EQ(Get("Title").GetComponent<host::RectTransform>()->AnchoredPosition(), host::Vec2(0.0f, 80.0f));
    EXPECT_FLOAT_EQ(Heart2Left(), 30.0f) << "the first heart starts at scale 0";

    // Called after frame 1, so the cue's 30 frames end at 31, the frame from which the page's
    // transitions count.
    ASSERT_TRUE(host::CallOperation(*Get("Cue").GetComponent<tween::TweenActive>(), "Out", {}));
    RunTo(30);
    EXPECT_TRUE(Get("Cue").ActiveSelf());
    EXPECT_FLOAT_EQ(PageAlpha(), 0.0f);
    RunTo(31);
    EXPECT_FALSE(Get("Cue").ActiveSelf());

    RunTo(46);  // halfway through the page's in
    // Frame 46 is 15 frames into the 30 from 31 to 61. A cubic ease-out gives 1 - 0.5^3 = 0.875
    // there.
    EXPECT_NEAR(PageAlpha(), 0.875f, 1e-4f);
    EXPECT_GT(PageScale(), 1.0f) << "OutBack overshoots";
    // Midway between 30 and 110, the values with the first heart at scale 0 and at full size.
    EXPECT_NEAR(Heart2Left(), 70.0f, 1e-3f);

    RunTo(61);
    EXPECT_FLOAT_EQ(PageAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(PageScale(), 1.0f);
    EXPECT_FLOAT_EQ(Heart2Left(), 110.0f);

    RunTo(76);
    EXPECT_EQ(Get("Title").GetComponent<host::RectTransform>()->AnchoredPosition(), host::Vec2(0.0f, -40.0f));
    // At a steady pace the other 240 degrees take the 30 frames up to in@106, 8 degrees a frame.
    EXPECT_NEAR(Get("Icon").LocalEulerAngles().z, 120.0f, 1e-2f) << "a third of its turn";

    RunTo(135);
    EXPECT_TRUE(Get("Page").ActiveSelf());
    EXPECT_GT(PageAlpha(), 0.0f);
    RunTo(140);
    EXPECT_FALSE(Get("Page").ActiveSelf());
    EXPECT_FLOAT_EQ(PageAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(PageScale(), 0.8f);

    EXPECT_EQ(TweenEvents(), (std::vector<std::string>{
                                 "Cue/TweenActive/out@31",
                                 "Heart1/TweenScale/in@61",
                                 "Icon/TweenRotation/in@106",
                                 "Page/TweenAlpha/in@61",
                                 "Page/TweenAlpha/out@136",
                                 "Page/TweenScale/in@61",
                                 "Page/TweenScale/out@136",
                                 "Title/TweenPosition/in@76",
                             }));
}

}  // namespace
