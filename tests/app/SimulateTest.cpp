// Balancing runs: seeded, independent of the thread count, and reported faithfully.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/PlayerModels.h"
#include "app/Runner.h"
#include "app/Simulate.h"
#include "host/Log.h"

namespace {

// Plays batches of simulated runs and checks their results, then feeds hand-made results to the
// JSON and report writers, where each figure can be worked out on paper. Options registers the
// types and quiets the log before any simulation starts, and fixes the base seed at 11. Simulate
// fills a result and returns true, or returns false with a message in error.
app::RunOptions Options(int scene, const std::string& player, int runs) {
    app::RegisterAllTypes();
    host::SetLogQuiet(true);
    app::RunOptions o;
    o.mode = app::RunOptions::Mode::Simulate;
    o.assetsDir = SMOOCH_ASSETS_DIR;
    o.scene = scene;
    o.player = player;
    o.runs = runs;
    o.seed = 11;
    return o;
}

TEST(SimulateTest, RunsDependOnTheirSeedsNotOnTheThreads) {
    const app::RunOptions o = Options(0, "random", 3);
    app::SimResult one, many;
    std::string error;
    // The second argument is the number of threads: the same three runs, first on one and then on
    // three.
    ASSERT_TRUE(app::Simulate(o, 1, one, error)) << error;
    ASSERT_TRUE(app::Simulate(o, 3, many, error)) << error;
    ASSERT_EQ(one.runs.size(), 3u);
    EXPECT_EQ(one.sceneName, "Level1");
    EXPECT_GT(one.target, 0);
    for (size_t i = 0; i < one.runs.size(); ++i) {
        // Run i gets the base seed plus i, so the seeds here are 11, 12 and 13. Results lie in
        // that order whichever thread finishes first, which lets the two batches be compared by
        // index.
        EXPECT_EQ(one.runs[i].seed, 11 + i);
        EXPECT_EQ(one.runs[i].won, many.runs[i].won) << i;
        EXPECT_EQ(one.runs[i].endTime, many.runs[i].endTime) << i;
        EXPECT_EQ(one.runs[i].catches, many.runs[i].catches) << i;
        EXPECT_EQ(one.runs[i].losses, many.runs[i].losses) << i;
        EXPECT_EQ(one.runs[i].scoreCurve, many.runs[i].scoreCurve) << i;
        // Two empty curves would also be equal, so the comparison above needs this to mean
        // something.
        EXPECT_FALSE(one.runs[i].scoreCurve.empty());
    }
    // Different seeds play different levels.
    EXPECT_FALSE(one.runs[0].endTime == one.runs[1].endTime && one.runs[1].endTime == one.runs[2].endTime);
}

// The tuned levels as their designers meant them, on a few seeds: the table in docs/balancing.md
// holds the full figures.
TEST(SimulateTest, ModelsPlayTheLevelsAsTuned) {
    app::SimResult expert, random, holder, careful;
    std::string error;
    ASSERT_TRUE(app::Simulate(Options(0, "expert", 3), 0, expert, error)) << error;
    ASSERT_TRUE(app::Simulate(Options(0, "random", 3), 0, random, error)) << error;
    ASSERT_TRUE(app::Simulate(Options(1, "holder", 3), 0, holder, error)) << error;
    ASSERT_TRUE(app::Simulate(Options(1, "careful", 3), 0, careful, error)) << error;
    EXPECT_EQ(expert.Wins(), 3);
    for (const app::SimRun& run : expert.runs) EXPECT_TRUE(run.catches.size() >= 1 && !run.failed);
    EXPECT_EQ(random.Wins(), 0);
    EXPECT_EQ(holder.Wins(), 3);
    EXPECT_EQ(careful.Wins(), 3);
    // Compares the median winning times. Both players win all three runs, so each median rests on
    // three times.
    EXPECT_LT(careful.WinTimeQuantile(0.5), holder.WinTimeQuantile(0.5));
}

TEST(SimulateTest, RefusesUnknownPlayersAndScenesWithoutALevel) {
    app::SimResult result;
    std::string error;
    EXPECT_FALSE(app::Simulate(Options(0, "cheater", 1), 1, result, error));
    EXPECT_NE(error.find("cheater"), std::string::npos);
    app::RunOptions o = Options(7, "expert", 1);
    // Emptied so that the message from the first refusal cannot pass for one from the second.
    error.clear();
    EXPECT_FALSE(app::Simulate(o, 1, result, error));
    EXPECT_FALSE(error.empty());
    // Each listed name must also build a player, which keeps the list and the factory in step.
    for (const app::PlayerModelInfo& model : app::PlayerModels())
        EXPECT_TRUE(app::MakePlayerModel(model.name, 1)) << model.name;
}

// A run reduced to what the writers need. Its score starts at 12 and ends at 40, the target used
// below, for a win, or at 0 for a loss.
app::SimRun Finished(bool won, double end) {
    app::SimRun run;
    run.won = won;
    run.failed = !won;
    run.endTime = end;
    run.scoreCurve = {{0.0f, 12.0f}, {static_cast<float>(end), won ? 40.0f : 0.0f}};
    return run;
}

TEST(SimulateTest, JsonAndReportCarryTheFigures) {
    app::SimResult result;
    result.sceneName = "Level1";
    result.target = 40;
    // The win times are out of order and the loss is the shortest run, so the figures come out
    // right only if losses are left out and the wins are sorted.
    result.runs = {Finished(true, 30.0), Finished(false, 8.0), Finished(true, 50.0), Finished(true, 40.0)};
    result.runs[0].catches["Item_Heart"] = 5;
    result.runs[1].losses["empty kiss"] = 4;
    const app::RunOptions o = Options(0, "newcomer", 4);

    const nlohmann::json j = nlohmann::json::parse(app::SimulationJson(o, result));
    EXPECT_EQ(j["runs"], 4);
    EXPECT_EQ(j["wins"], 3);
    EXPECT_DOUBLE_EQ(j["win_rate"].get<double>(), 0.75);
    // The sorted wins are 30, 40 and 50. The tenth percentile lies 0.1 * 2 = 0.2 of a step past
    // the first, giving 30 + 0.2 * 10 = 32; the ninetieth lies at 1.8, giving 48.
    EXPECT_DOUBLE_EQ(j["time_to_win"]["p10"].get<double>(), 32.0);
    EXPECT_DOUBLE_EQ(j["time_to_win"]["p50"].get<double>(), 40.0);
    EXPECT_DOUBLE_EQ(j["time_to_win"]["p90"].get<double>(), 48.0);
    EXPECT_EQ(j["catches"]["Item_Heart"], 5);
    EXPECT_EQ(j["losses"]["empty kiss"], 4);

    const std::string svg = app::SimulationReport(o, result, true);
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    size_t lines = 0;
    // Counts one line for each run, so the lost run must be drawn as well.
    for (size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) ++lines;
    EXPECT_EQ(lines, result.runs.size());
    // With false the result is a page that contains the drawing; with true, above, the text begins
    // with the drawing itself.
    const std::string html = app::SimulationReport(o, result, false);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("wins 3 (75.0%)"), std::string::npos);

    // Without a single win there is no time to take a percentile of, and the JSON must say null
    // and not a number such as 0.
    result.runs = {Finished(false, 5.0)};
    const nlohmann::json none = nlohmann::json::parse(app::SimulationJson(o, result));
    EXPECT_TRUE(none["time_to_win"]["p50"].is_null());
}

}  // namespace
