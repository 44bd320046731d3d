// A long run of both levels under random input: taps, drags, hide/show, restarts, level changes
// and nonsense calls, all through the input script as a player's device would send them. Every
// frame the score must lie in 0..target; the trace must show each end flag (IsFailed, IsSuccess)
// at most once per level and nothing after the quit. SMOOCH_SOAK_FRAMES sets the length (200,000 frames by default; see
// docs/limits.md for a run of millions).

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "game/GameManager.h"
#include "tests/game/LevelSession.h"

namespace gametest {
namespace {

int64_t SoakFrames() {
    const char* env = std::getenv("SMOOCH_SOAK_FRAMES");
    const long long n = env ? std::atoll(env) : 0;
    return n > 0 ? n : 200000;
}

// Random events in time order, ending with a quit at `seconds`.
std::string RandomScript(double seconds, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> gap(0.0, 0.6), x(-50.0, 770.0), y(-50.0, 1330.0);
    std::uniform_int_distribution<int> pick(0, 99);
    std::ostringstream out;
    out.precision(17);
    bool hidden = false;
    for (double t = 0.2; t < seconds - 1.0; t += gap(rng)) {
        const int p = pick(rng);
        out << t << ' ';
        if (p < 30) out << "down " << x(rng) << ' ' << y(rng);
        else if (p < 55) out << "up";
        else if (p < 75) out << "move " << x(rng) << ' ' << y(rng);
        else if (p < 80) out << ((hidden = !hidden) ? "hide" : "show");
        else if (p < 83) out << "call GameManager ReStartGame";
        else if (p < 86) out << "call GameManager NextGame";
        else if (p < 89) out << "call GameManager SetScore " << (p == 86 ? "nan" : p == 87 ? "-1e30" : "1e30");
        else if (p < 92) out << "call GameManager SetIsSuccess true";
        else if (p < 95) out << "click PauseButton";
        else out << "down";
        out << '\n';
    }
    if (hidden) out << seconds - 0.5 << " show\n";
    out << seconds << " quit\n";
    return out.str();
}

// The number after `"key":` in one trace line.
double NumberAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? 0.0 : std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

TEST(SoakTest, RandomPlayKeepsTheRulesOverBothLevels) {
    const int64_t frames = SoakFrames();
    const double seconds = static_cast<double>(frames) / 60.0;
    const auto dir = std::filesystem::temp_directory_path() / ("smooch-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        LevelSession level(dir, 0, RandomScript(seconds, 20261225));
        int badFrames = 0;
        float maxTarget = 0.0f;
        level.SetPlayer([&](host::Engine&) {
            if (const game::GameManager* gm = game::GameManager::Instance()) {
                const float target = static_cast<float>(gm->totalScore);
                maxTarget = std::max(maxTarget, target);
                if (!(gm->Score() >= 0.0f && gm->Score() <= target) && badFrames++ == 0)
                    ADD_FAILURE() << "score " << gm->Score() << " outside 0.." << target;
            }
        });
        level.RunUntil(seconds + 1.0);
        EXPECT_TRUE(level.Session().QuitRequested());
        EXPECT_EQ(badFrames, 0);

        // The trace, read as text: it runs to hundreds of thousands of lines.
        std::ifstream in(dir / "trace.jsonl");
        std::string line;
        int scenes = 0, fails = 0, successes = 0, maxEnds = 0, scenesOfEachIndex[2] = {0, 0};
        int64_t quitFrame = -1, lastFrame = 0;
        while (std::getline(in, line)) {
            const auto frame = static_cast<int64_t>(NumberAfter(line, "frame"));
            lastFrame = frame;
            if (quitFrame >= 0 && frame > quitFrame) ADD_FAILURE() << "after the quit: " << line;
            if (line.find("\"ev\":\"scene\"") != std::string::npos) {
                ++scenes;
                const int index = static_cast<int>(NumberAfter(line, "index"));
                if (index == 0 || index == 1) ++scenesOfEachIndex[index];
                fails = successes = 0;
            } else if (line.find("\"ev\":\"flag\"") != std::string::npos) {
                // The two ends are independent (a won level can still be lost), each runs once.
                if (line.find("IsFailed") != std::string::npos) maxEnds = std::max(maxEnds, ++fails);
                if (line.find("IsSuccess") != std::string::npos) maxEnds = std::max(maxEnds, ++successes);
            } else if (line.find("\"ev\":\"score\"") != std::string::npos) {
                const double v = NumberAfter(line, "value");
                if (!(v >= 0.0 && v <= maxTarget)) ADD_FAILURE() << line;
            } else if (line.find("\"action\":\"quit\"") != std::string::npos) {
                quitFrame = frame;
            }
        }
        EXPECT_LE(maxEnds, 1);
        EXPECT_GT(scenes, 10);
        EXPECT_GT(scenesOfEachIndex[0], 2);
        EXPECT_GT(scenesOfEachIndex[1], 2);
        EXPECT_GE(quitFrame, frames - 2);
        EXPECT_EQ(lastFrame, quitFrame);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gametest
