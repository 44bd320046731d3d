// The level that docs/tutorial-new-level.md builds from the level templates (build index 2),
// played by its input script to success: the overrides it makes show in play.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/GameObject.h"
#include "tests/game/LevelSession.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

TEST(TutorialSceneTest, TheTutorialLevelIsWonByItsScript) {
    char pattern[] = "/tmp/smooch-tutorial-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    std::ifstream in(std::string(SMOOCH_TEST_DATA_DIR) + "/input/win-tutorial.txt");
    std::stringstream script;
    script << in.rdbuf();
    ASSERT_FALSE(script.str().empty());
    {
        LevelSession level(dir, 2, script.str());
        level.RunUntil(9.0);
        EXPECT_TRUE(level.Find("scene", R"("index":2,"name":"Tutorial")"));
        // Its own item list: four kisses, each one heart or gem for both mouths, none missed.
        int collected = 0;
        for (const TraceLine& line : level.Trace("collect")) {
            ++collected;
            EXPECT_GT(Field(line, "delta"), 0.0) << line.json;
            const std::string item = StringField(line, "item");
            EXPECT_TRUE(item == "Heart" || item == "Gem") << line.json;
        }
        EXPECT_EQ(collected, 8);
        EXPECT_EQ(level.Count("mouth"), 0);
        // Its own target: 30 points, reached from 12 by 2 * (2 + 3 + 3 + 2).
        const auto scores = level.Trace("score");
        ASSERT_FALSE(scores.empty());
        EXPECT_EQ(Field(scores.back(), "value"), 30.0);
        const auto success = level.Find("flag", R"("name":"IsSuccess")");
        ASSERT_TRUE(success);
        const auto page = level.Find("page", R"("name":"PageSucceeded","step":"in")");
        ASSERT_TRUE(page);
        EXPECT_GE(page->frame, success->frame);
        EXPECT_FALSE(level.Find("flag", R"("name":"IsFailed")"));
        // The override that takes the man's hat off.
        const host::GameObject* hat = level.Engine().FindObject("Hat");
        ASSERT_TRUE(hat);
        EXPECT_FALSE(hat->ActiveSelf());
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gametest
