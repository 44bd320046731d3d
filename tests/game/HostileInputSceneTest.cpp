// Numbers from outside reaching the level rules: script arguments that are not finite, and a
// stored level counter at the top of the int range.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/game/LevelSession.h"

namespace gametest {
namespace {

// A file that cannot be opened gives an empty script, not an error here.
std::string DataFile(const std::string& name) {
    std::ifstream in(std::string(SMOOCH_TEST_DATA_DIR) + "/input/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id keeps test processes running side by side out of each other's directories.
std::filesystem::path TempDir(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("smooch-" + name + "-" + std::to_string(::getpid()));
}

TEST(HostileInputSceneTest, NotFiniteScoresAreRefusedAndTheLevelCanStillFail) {
    const auto dir = TempDir("nan-score");
    {
        // The inner scope ends the session before its directory is removed.
        LevelSession level(dir, 0, DataFile("nan-score.txt"));
        level.RunUntil(0.9);
        for (const TraceLine& score : level.Trace("score")) EXPECT_EQ(Field(score, "value"), 12.0) << score.json;
        // The quotes are escaped twice because the message sits inside a JSON string in the trace.
        EXPECT_EQ(level.Count("log", "SetScore\\\": expected float argument, got \\\"nan\\\""), 1);
        EXPECT_EQ(level.Count("log", "got \\\"inf\\\""), 1);
        level.RunUntil(1.1);
        // The refused values leave the score usable: the flag rises once, after the check at 0.9
        // s.
        EXPECT_EQ(level.Count("flag", "IsFailed"), 1);
    }
    std::filesystem::remove_all(dir);
}

TEST(HostileInputSceneTest, StoredLevelCounterSaturatesAndTheLevelsStillAlternate) {
    const auto dir = TempDir("level-max");
    std::filesystem::create_directories(dir / "data");
    // The temporary stream closes at the end of this statement, so the counter is on disk before
    // the session starts.
    std::ofstream(dir / "data/prefs.json") << "{\"Level\": 2147483647}\n";
    {
        LevelSession level(dir, -1, DataFile("next-game.txt"));
        level.RunUntil(1.0);
        const auto scenes = level.Trace("scene");
        ASSERT_EQ(scenes.size(), 2u);
        EXPECT_NE(scenes[0].json.find("\"index\":1"), std::string::npos);  // odd count: level 2
        // The counter cannot grow past 2147483647 and stays odd, yet the next scene must still be
        // the other one. Parity of the saturated value alone would give level 2 again.
        EXPECT_NE(scenes[1].json.find("\"index\":0"), std::string::npos);
        EXPECT_EQ(level.Count("prefs", "\"key\":\"Level\",\"value\":2147483647"), 1);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gametest
