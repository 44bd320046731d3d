#pragma once
// Balancing runs: a level played many times headless by a built-in player model, each run with its
// own seed, side by side on every core; the outcome as text, one JSON object, or an HTML/SVG report.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Runner.h"

namespace app {

// A run that has not ended by then counts as unfinished.
constexpr double kSimulateMaxSeconds = 180.0;

struct SimRun {
    uint64_t seed = 0;
    bool won = false;
    bool failed = false;
    double endTime = 0.0;                             // the level's end, or the cut-off
    std::vector<std::pair<float, float>> scoreCurve;  // (seconds, score), one point per change
    std::map<std::string, int> catches;               // wanted items caught, by kind
    std::map<std::string, int> losses;                // unwanted items caught by kind, "empty kiss"
};

struct SimResult {
    std::string sceneName;
    int target = 0;            // the level's score target
    std::vector<SimRun> runs;  // in seed order
    int Wins() const;
    // The q-quantile (0..1) of the winning runs' times, linearly interpolated; negative when no run won.
    double WinTimeQuantile(double q) const;
};

// Plays options.runs runs of options.scene with options.player, seeds options.seed, +1, ...,
// on `threads` threads (0: every core). The result depends on the seeds only, never on the threads.
bool Simulate(const RunOptions& options, unsigned threads, SimResult& result, std::string& error);

std::string SimulationText(const RunOptions& options, const SimResult& result);
std::string SimulationJson(const RunOptions& options, const SimResult& result);
// An SVG picture when `path` ends in .svg, else an HTML page holding the same pictures.
std::string SimulationReport(const RunOptions& options, const SimResult& result, bool svg);

int RunSimulate(const RunOptions& options);

}  // namespace app
