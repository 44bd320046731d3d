// Both levels played by the headless runner at several display rates: the logic's fixed steps make
// the same input give the same score at the same moments, so a level lasts as long at 30 frames per
// second as at 144 (hold-to-kiss adds to the score once per step: were it once per display frame,
// the level would end twice as fast at 120).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/FixedStep.h"
#include "app/Runner.h"
#include "host/Log.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

struct Played {
    std::vector<double> scores;  // every score set, in order
    std::vector<double> scoreTimes;
    double endTime = -1;         // when the level's end flag was raised
};

Played Play(const fs::path& dir, int scene, const std::string& script, double seconds, int fps, const char* endFlag) {
    app::RegisterAllTypes();
    host::SetLogQuiet(true);
    const fs::path run = dir / ("fps" + std::to_string(fps));
    fs::create_directories(run);
    app::RunOptions options;
    options.mode = app::RunOptions::Mode::Headless;
    options.assetsDir = SMOOCH_ASSETS_DIR;
    options.dataDir = (run / "data").string();
    options.tracePath = (run / "trace.jsonl").string();
    options.inputPath = (run / "input.txt").string();
    options.scene = scene;
    options.seconds = seconds;
    options.fps = fps;
    options.seed = 1;
    std::ofstream(options.inputPath) << script;
    EXPECT_EQ(app::RunHeadless(options), 0);

    Played played;
    std::ifstream in(options.tracePath);
    std::string text;
    while (std::getline(in, text)) {
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (!line.is_object()) continue;
        const std::string ev = line.value("ev", "");
        if (ev == "score") {
            played.scores.push_back(line.value("value", 0.0));
            played.scoreTimes.push_back(line.value("t", 0.0));
        } else if (ev == "flag" && played.endTime < 0 && line.value("name", "") == endFlag) {
            played.endTime = line.value("t", 0.0);
        }
    }
    return played;
}

TEST(FrameRateSceneTest, TheSameInputPlaysTheSameLevelAtAnyDisplayRate) {
    // Level 1: a tap every 3.1 s catches a few wanted items and misses until the score runs out.
    std::string taps;
    for (int i = 0; i < 12; ++i) taps += std::to_string(1 + i * 3.1) + " down\n" + std::to_string(1.05 + i * 3.1) + " up\n";
    struct Case {
        const char* name;
        int scene;
        std::string script;
        double seconds;
        const char* endFlag;
    };
    const Case cases[] = {
        {"taps", 0, taps, 36, "IsFailed"},
        // Level 2: held from the start, the kiss fills the bar a step at a time until the couple goes to bed.
        {"hold", 1, "0.5 down\n", 62, "IsGoToBed"},
    };
    const double step = app::FixedStep::kStepSeconds;
    const fs::path dir = fs::temp_directory_path() / ("smooch-framerate-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played base = Play(dir / c.name, c.scene, c.script, c.seconds, 60, c.endFlag);
        ASSERT_GT(base.endTime, 5.0) << "the level ends by play, not at once";
        ASSERT_LT(base.endTime, c.seconds - 1.0);
        ASSERT_GT(base.scores.size(), 3u);
        for (const int fps : {30, 144}) {
            SCOPED_TRACE(fps);
            const Played other = Play(dir / c.name, c.scene, c.script, c.seconds, fps, c.endFlag);
            EXPECT_NEAR(other.endTime, base.endTime, step + 1e-4);
            ASSERT_EQ(other.scores.size(), base.scores.size());
            for (size_t i = 0; i < base.scores.size(); ++i) {
                ASSERT_EQ(other.scores[i], base.scores[i]) << "score " << i;
                ASSERT_NEAR(other.scoreTimes[i], base.scoreTimes[i], step + 1e-4) << "score " << i;
            }
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gametest
