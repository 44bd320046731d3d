// The event bus: delivery order, changes of subscription during an emission, delayed emission,
// per-event data, and the game's own events seen in a level played by script.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "tests/game/LevelSession.h"
#include "util/EventBus.h"
#include "util/Events.h"

namespace {

TEST(EventBusTest, DeliversInSubscriptionOrderAndSurvivesChangesDuringAnEmission) {
    host::Engine engine;
    util::EventBus& bus = util::EventBus::Of(engine);
    std::vector<std::string> heard;
    int second = 0;
    // The handler reads `first` and `second` by reference; both are set by the time it runs,
    // because it is first called by the Publish further down.
    const int first = bus.Subscribe("kiss", [&](const std::string&, const util::EventData& d) {
        heard.push_back("first " + d.value("who", ""));
        bus.Unsubscribe(first);   // itself
        bus.Unsubscribe(second);  // one not yet called this emission: it is skipped
        // A handler added during an emission waits for the next one, so "late" is missing from the
        // first list below.
        bus.Subscribe("kiss", [&](const std::string&, const util::EventData&) { heard.push_back("late"); });
    });
    second = bus.Subscribe("kiss", [&](const std::string&, const util::EventData&) { heard.push_back("second"); });
    bus.Subscribe("*", [&](const std::string& name, const util::EventData&) { heard.push_back("all " + name); });
    bus.Subscribe("hug", [&](const std::string&, const util::EventData&) { heard.push_back("hug"); });

    bus.Publish("kiss", {{"who", "Man"}});
    EXPECT_EQ(heard, (std::vector<std::string>{"first Man", "all kiss"}));
    heard.clear();
    bus.Publish("kiss");
    // Named and "*" subscriptions share one order: the "*" handler was added before "late", so it
    // is heard first.
    EXPECT_EQ(heard, (std::vector<std::string>{"all kiss", "late"}));
    ASSERT_TRUE(bus.Last("kiss"));
    // Publishing without data stores a null value, which differs from the null pointer returned
    // for a name that was never published.
    EXPECT_TRUE(bus.Last("kiss")->is_null());
    EXPECT_EQ(bus.Last("hug"), nullptr);
}

TEST(EventBusTest, DelayedEventsComeOutInTheFrameTheirTimeIsReached) {
    host::Engine engine;
    util::EventBus& bus = util::EventBus::Of(engine);
    std::vector<std::pair<std::string, double>> heard;
    bus.Subscribe("*", [&](const std::string& name, const util::EventData&) {
        heard.emplace_back(name, engine.GetTime().unscaledTime);
        // Queued from inside the delivery of "a" at about 0.25, so "again" falls due at about 0.5,
        // but no earlier than "b", which was queued before it.
        if (name == "a") bus.PublishLater("again", nullptr, 0.25);
    });
    // Queued first but due later than "a", so delivery by due time can be told apart from delivery
    // in queue order.
    bus.PublishLater("b", {{"n", 2}}, 0.5);
    bus.PublishLater("a", {{"n", 1}}, 0.25);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].first, "a");
    // Delayed events come out during a frame, so the time heard may differ from the due time by up
    // to one frame.
    EXPECT_NEAR(heard[0].second, 0.25, 1.0 / 60.0);
    EXPECT_EQ(heard[1].first, "b");
    EXPECT_NEAR(heard[1].second, 0.5, 1.0 / 60.0);
    EXPECT_EQ(heard[2].first, "again");
    EXPECT_EQ((*bus.Last("b"))["n"], 2);
}

TEST(EventBusTest, TheGamePublishesItsStateAndThePointer) {
    // mkdtemp writes the unique name over the six X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/smooch-bus-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    {
        gametest::LevelSession s(dir, 0,
                                 "1 down\n1.05 up\n1.5 move 100 200\n2 click ButtonPause\n3 click ButtonResume\n"
                                 "4 call GameManager SetIsSuccess true\n");
        s.RunUntil(4.5);
        const std::vector<gametest::TraceLine> bus = s.Trace("bus");
        std::vector<std::string> seen;
        // Name and data are joined into one string and compared whole, so key order and number
        // form count: 360 would not match 360.0.
        for (const gametest::TraceLine& line : bus)
            seen.push_back(gametest::StringField(line, "name") + " " + gametest::StringField(line, "data"));
        auto has = [&](const std::string& text) {
            for (const std::string& s : seen)
                if (s == text) return true;
            return false;
        };
        EXPECT_TRUE(has(R"(game_state_changed {"level":"Level1","state":"start"})"));
        // The script's "down" gives no position; the pointer is then reported at 360, 640.
        EXPECT_TRUE(has(R"(input_pointer_down {"x":360.0,"y":640.0})"));
        EXPECT_TRUE(has(R"(input_pointer_up {"x":360.0,"y":640.0})"));
        EXPECT_TRUE(has(R"(input_pointer_move {"x":100.0,"y":200.0})"));
        EXPECT_TRUE(has(R"(game_state_changed {"reason":"pause","state":"paused"})"));
        EXPECT_TRUE(has(R"(game_state_changed {"reason":"pause","state":"resumed"})"));
        EXPECT_TRUE(has(R"(game_state_changed {"level":"Level1","state":"success"})"));
        const util::EventData* last = util::EventBus::Of(s.Engine()).Last(util::Events::GAME_STATE_CHANGED);
        ASSERT_TRUE(last);
        EXPECT_EQ((*last)["state"], "success");
    }
    // The session lives in the inner block so that it is destroyed before its directory is
    // removed.
    std::filesystem::remove_all(dir);
}

}  // namespace
