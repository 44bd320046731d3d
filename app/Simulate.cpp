/*
 * Plays a level once per seed and condenses the outcomes into text, JSON or pictures. Simulate
 * hands run indices to worker threads; for each, PlayOne builds an engine, lets a player model
 * drive it and keeps the trace in memory, and ReadTrace turns that trace into catches, losses and
 * a score curve. The workers share an index counter and a stop flag, while each run fills its own
 * slot in vectors sized beforehand. RunSimulate starts the runs and passes the finished result to
 * the report functions, which only read it.
 */
#include "app/Simulate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/FixedStep.h"
#include "app/PlayerModels.h"
#include "game/GameManager.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Trace.h"

namespace app {

namespace {

// The run's own trace, kept in memory: it is where the game reports catches, losses and the score.
struct MemoryTrace {
    // open_memstream allocates this buffer and may move it as it grows, so data and size can be
    // relied on only after the stream is flushed or closed.
    char* data = nullptr;
    size_t size = 0;
    // The stream leaves the buffer to its user, who must release it with free; null is fine if no
    // stream was opened. The struct must not be copied, as both copies would free the same buffer.
    ~MemoryTrace() { std::free(data); }
};

// A plain text search that spares most lines a JSON parse. It needs the compact spelling without
// spaces, and the closing quote keeps "score" from matching a longer event name.
bool HasEvent(const std::string& line, const char* ev) {
    return line.find(std::string("\"ev\":\"") + ev + "\"") != std::string::npos;
}

// Adds to the run's counts and curve instead of replacing them, so it expects a fresh SimRun.
// Points are appended in the order of the trace lines.
void ReadTrace(const std::string& text, SimRun& run) {
    std::istringstream in(text);
    std::string line;
    std::string lastCatch;  // a hold-to-kiss catch is reported by both partners in one frame
    while (std::getline(in, line)) {
        const bool collect = HasEvent(line, "collect");
        const bool mouth = HasEvent(line, "mouth");
        const bool score = HasEvent(line, "score");
        if (!collect && !mouth && !score) continue;
        // With exceptions turned off, a malformed line gives a discarded value, which the object
        // test below skips.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) continue;
        const float t = j.value("t", 0.0f);
        if (score) {
            run.scoreCurve.emplace_back(t, j.value("value", 0.0f));
        } else if (mouth) {
            // Only mode 1 counts as a loss; a line without a mode reads as 0 and is ignored.
            if (j.value("mode", 0) == 1) ++run.losses["empty kiss"];
        } else {
            // Frame and item together identify a catch: item "A" in frame 120 gives "120A", so the
            // partner's report in that frame is dropped, while "121A" counts again. Only the
            // previous collect line is compared, so the two reports must follow each other.
            const std::string key = std::to_string(j.value("frame", int64_t{0})) + j.value("item", "");
            if (key == lastCatch) continue;
            lastCatch = key;
            const std::string kind = j.value("kind", "");
            // The sign of delta separates wanted from unwanted items; zero or a missing value
            // counts as a catch.
            if (j.value("delta", 0.0f) >= 0.0f) ++run.catches[kind];
            else ++run.losses[kind];
        }
    }
}

// Works on an engine of its own and on the slots it is given, because several workers call it at
// the same time. On false the run may be only partly filled and error holds the reason.
bool PlayOne(const RunOptions& options, uint64_t seed, SimRun& run, std::string& sceneName, int& target,
             std::string& error) {
    run.seed = seed;
    host::EngineConfig config;
    config.assetsRoot = options.assetsDir;
    config.dataDir = options.dataDir;  // empty: the store stays in memory
    config.seed = seed;
    // Made before the engine so it outlives the engine's trace, which closes the stream last.
    MemoryTrace memory;
    host::Engine engine(config);
    std::FILE* stream = open_memstream(&memory.data, &memory.size);
    if (!stream) {
        error = "cannot open a memory stream for the run's trace";
        return false;
    }
    engine.GetTrace().OpenStream(stream);
    if (!engine.LoadSceneNow(options.scene, error)) return false;
    // The model gets the same seed as the engine, so one number identifies the run.
    std::function<void(host::Engine&)> player = MakePlayerModel(options.player, seed);
    engine.AddHook(host::FramePhase::Input, [&] { player(engine); });
    game::GameManager* game = nullptr;
    // The run ends with the level or at the time limit, whichever comes first.
    PlayDisplayFrames(engine, std::numeric_limits<int64_t>::max(), options.fps, [&] {
        // Stored outside the predicate so the code after the loop can read the outcome. A null
        // instance stops the loop at once and becomes the error below.
        game = game::GameManager::Instance();
        return !game || game->IsSuccess() || game->IsGoToBed() || game->IsFailed() ||
               engine.GetTime().unscaledTime >= kSimulateMaxSeconds;
    });
    if (!game) {
        error = "scene " + std::to_string(options.scene) + " has no level controller (GameManager)";
        return false;
    }
    // Going to bed counts as a win just like success. A run stopped by the time limit has neither
    // flag set, which the reports show as unfinished.
    run.won = game->IsSuccess() || game->IsGoToBed();
    run.failed = game->IsFailed();
    run.endTime = engine.GetTime().unscaledTime;
    sceneName = engine.ActiveSceneName();
    target = game->totalScore;
    // The stream has to be closed before ReadTrace, since only then are memory.data and
    // memory.size up to date.
    engine.GetTrace().Close();
    ReadTrace(std::string(memory.data, memory.size), run);
    return true;
}

// Also formats the SVG coordinates, which therefore carry one decimal: 12.34 becomes "12.3". Text
// beyond 31 characters is cut off.
std::string Fixed(double v, int digits = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// A negative time is the mark WinTimeQuantile uses for no winning run.
std::string Seconds(double v) { return v < 0.0 ? std::string("-") : Fixed(v) + " s"; }

// The map sorts by kind, so the order in the reports does not depend on which kind turned up
// first.
std::map<std::string, int> Totals(const SimResult& result, bool losses) {
    std::map<std::string, int> totals;
    for (const SimRun& run : result.runs)
        for (const auto& [kind, n] : losses ? run.losses : run.catches) totals[kind] += n;
    return totals;
}

std::string PerRun(const SimResult& result, bool losses) {
    std::string text;
    // Averages over all runs, lost and unfinished ones included: 5 catches in 4 runs print as
    // 1.25. The lower bound of 1 avoids dividing by zero when there are no runs.
    const double runs = static_cast<double>(std::max<size_t>(1, result.runs.size()));
    for (const auto& [kind, n] : Totals(result, losses))
        text += (text.empty() ? "" : ", ") + kind + " " + Fixed(n / runs, 2);
    return text.empty() ? "none" : text;
}

// --- report pictures ----------------------------------------------------------------------------

std::string Escape(const std::string& s) {
    // Built one character at a time, so the ampersand of an added entity is not escaped again.
    // Quotes pass through, which suits text between tags but not attribute values.
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

// The margin is taken off on both sides, leaving 640 by 220 for the plot of each chart.
constexpr int kChartW = 720;
constexpr int kChartH = 300;
constexpr int kMargin = 40;

// Only s is escaped; anchor goes into the markup as it is and should stay a literal.
std::string Text(double x, double y, const std::string& s, const char* anchor = "start") {
    return "<text x=\"" + Fixed(x) + "\" y=\"" + Fixed(y) + "\" text-anchor=\"" + anchor + "\">" + Escape(s) +
           "</text>\n";
}

// Score over time of every run: green lines won, red lost, grey unfinished; the target dashed.
std::string ScoreChart(const SimResult& result, double top) {
    // Starting at 1 here, and at no less than 1 for the score, keeps the scales below from
    // dividing by zero when there are no runs or scores.
    double endTime = 1.0;
    float maxScore = static_cast<float>(std::max(1, result.target));
    for (const SimRun& run : result.runs) {
        endTime = std::max(endTime, run.endTime);
        for (const auto& point : run.scoreCurve) maxScore = std::max(maxScore, point.second);
    }
    const double w = kChartW - 2 * kMargin;
    const double h = kChartH - 2 * kMargin;
    // Maps 0 to endTime onto 40 to 680: with an endTime of 180, second 90 lands at 360.
    auto X = [&](double t) { return kMargin + w * t / endTime; };
    // SVG's y grows downwards, hence the 1.0 minus: with top 0, half the maximum score lands at
    // 150 and the full score at 40.
    auto Y = [&](double s) { return top + kMargin + h * (1.0 - s / maxScore); };
    std::string svg = Text(kMargin, top + 24, "Score over time of every run");
    svg += "<rect x=\"" + Fixed(kMargin) + "\" y=\"" + Fixed(top + kMargin) + "\" width=\"" + Fixed(w) +
           "\" height=\"" + Fixed(h) + "\" fill=\"none\" stroke=\"#888\"/>\n";
    svg += "<line x1=\"" + Fixed(X(0)) + "\" x2=\"" + Fixed(X(endTime)) + "\" y1=\"" + Fixed(Y(result.target)) +
           "\" y2=\"" + Fixed(Y(result.target)) + "\" stroke=\"#333\" stroke-dasharray=\"4 3\"/>\n";
    for (const SimRun& run : result.runs) {
        std::string points;
        // Starting from the first score makes the line begin at that height instead of rising from
        // zero. Scores of 10 at 2 s and 15 at 5 s give the corners (2,10), (2,10), (5,10), (5,15).
        float last = run.scoreCurve.empty() ? 0.0f : run.scoreCurve.front().second;
        for (const auto& [t, s] : run.scoreCurve) {
            // A step line: the score holds until it changes.
            points += Fixed(X(t)) + "," + Fixed(Y(last)) + " " + Fixed(X(t)) + "," + Fixed(Y(s)) + " ";
            last = s;
        }
        // Carries the last score on to the end of the run, so lines of different length show when
        // each run stopped.
        points += Fixed(X(run.endTime)) + "," + Fixed(Y(last));
        const char* colour = run.won ? "#2a2" : run.failed ? "#d33" : "#999";
        svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
               "\" stroke-opacity=\"0.35\" stroke-width=\"1\" points=\"" + points + "\"/>\n";
    }
    svg += Text(kMargin, top + kChartH - 12, "0 s");
    svg += Text(kChartW - kMargin, top + kChartH - 12, Fixed(endTime, 0) + " s", "end");
    svg += Text(kMargin - 4, Y(result.target) + 4, std::to_string(result.target), "end");
    return svg;
}

// Bars with a label under each: a histogram or counts by kind.
std::string BarChart(const std::string& title, const std::vector<std::pair<std::string, double>>& bars,
                     double top) {
    std::string svg = Text(kMargin, top + 24, title);
    // A tiny start value keeps the division below defined when all bars are zero; they then get no
    // height.
    double maxValue = 1e-9;
    for (const auto& bar : bars) maxValue = std::max(maxValue, bar.second);
    const double w = kChartW - 2 * kMargin;
    // The extra 20 leaves room under the bars for their labels.
    const double h = kChartH - 2 * kMargin - 20;
    // Each bar gets an equal share of the width: 8 bars get 80 each and are drawn 76 wide, with a
    // gap of 2 on either side.
    const double step = bars.empty() ? w : w / static_cast<double>(bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        const double barH = h * bars[i].second / maxValue;
        const double x = kMargin + step * static_cast<double>(i);
        svg += "<rect x=\"" + Fixed(x + 2) + "\" y=\"" + Fixed(top + kMargin + h - barH) + "\" width=\"" +
               Fixed(std::max(1.0, step - 4)) + "\" height=\"" + Fixed(barH) + "\" fill=\"#47a\"/>\n";
        // Whole numbers and values from 10 up are shown without decimals, others with two: 3 gives
        // "3", 12.6 gives "13", 2.5 gives "2.50".
        svg += Text(x + step / 2, top + kMargin + h - barH - 3, Fixed(bars[i].second, bars[i].second == std::floor(bars[i].second) || bars[i].second >= 10 ? 0 : 2),
                    "middle");
        svg += Text(x + step / 2, top + kMargin + h + 16, bars[i].first, "middle");
    }
    if (bars.empty()) svg += Text(kMargin, top + kMargin + 20, "none");
    return svg;
}

std::vector<std::pair<std::string, double>> WinTimeHistogram(const SimResult& result) {
    std::vector<double> times;
    for (const SimRun& run : result.runs)
        if (run.won) times.push_back(run.endTime);
    std::vector<std::pair<std::string, double>> bars;
    if (times.empty()) return bars;
    const double width = 5.0;
    const int first = static_cast<int>(*std::min_element(times.begin(), times.end()) / width);
    const int last = static_cast<int>(*std::max_element(times.begin(), times.end()) / width);
    for (int b = first; b <= last; ++b) bars.emplace_back(std::to_string(static_cast<int>(b * width)), 0.0);
    // Must divide and truncate exactly as first and last do, or the index could leave the vector.
    for (double t : times) bars[static_cast<size_t>(static_cast<int>(t / width) - first)].second += 1.0;
    return bars;
}

std::vector<std::pair<std::string, double>> KindBars(const SimResult& result, bool losses) {
    std::vector<std::pair<std::string, double>> bars;
    const double runs = static_cast<double>(std::max<size_t>(1, result.runs.size()));
    for (const auto& [kind, n] : Totals(result, losses)) {
        // Drops the prefix only at the start of the name to shorten the label; "empty kiss" stays
        // as it is.
        const std::string label = kind.rfind("Item_", 0) == 0 ? kind.substr(5) : kind;
        bars.emplace_back(label, n / runs);
    }
    return bars;
}

}  // namespace

int SimResult::Wins() const {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const SimRun& r) { return r.won; }));
}

double SimResult::WinTimeQuantile(double q) const {
    std::vector<double> times;
    for (const SimRun& run : runs)
        if (run.won) times.push_back(run.endTime);
    // Must come before the size is used below, where size() - 1 would wrap around for an empty
    // list.
    if (times.empty()) return -1.0;
    std::sort(times.begin(), times.end());
    // A fractional position in the sorted times: for 10, 20, 30, 40 and q 0.9 it is 2.7, so the
    // result lies 0.7 of the way from 30 to 40, which is 37. q has to stay within 0 to 1.
    const double at = q * static_cast<double>(times.size() - 1);
    const size_t below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, times.size() - 1);
    return times[below] + (times[above] - times[below]) * (at - static_cast<double>(below));
}

bool Simulate(const RunOptions& options, unsigned threads, SimResult& result, std::string& error) {
    // A trial build with a throwaway seed, so an unknown name fails before any thread starts.
    if (!MakePlayerModel(options.player, 0)) {
        error = "unknown player model \"" + options.player + "\"";
        return false;
    }
    result = SimResult{};
    // Sized before the threads start, because workers hold references into the vector and a later
    // resize would invalidate them.
    result.runs.resize(static_cast<size_t>(std::max(0, options.runs)));
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // More threads than runs would find nothing to do. At least one remains, as the calling thread
    // takes part as worker 0.
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<size_t>(1, result.runs.size())));

    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    // One slot per worker lets each report its error without a lock.
    std::vector<std::string> errors(threads);
    std::vector<std::string> names(result.runs.size());
    std::vector<int> targets(result.runs.size(), 0);
    auto work = [&](unsigned worker) {
        // The atomic increment gives each index to one worker only. After a failure the others
        // finish the run they are in and then leave.
        for (size_t i = next++; i < result.runs.size() && !stop; i = next++) {
            // The seed follows from the run's index and not from the worker, so the same slot gets
            // the same seed whatever the thread count.
            if (!PlayOne(options, options.seed + i, result.runs[i], names[i], targets[i], errors[worker])) stop = true;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned w = 1; w < threads; ++w) pool.emplace_back(work, w);
    work(0);
    // All workers must be done before errors, names and targets are read below.
    for (std::thread& t : pool) t.join();
    // With several failures, the one from the lowest worker number is reported, not the earliest.
    for (const std::string& e : errors) {
        if (e.empty()) continue;
        error = e;
        return false;
    }
    if (!result.runs.empty()) {
        // Every run plays the same scene, so the first one's name and target stand for all.
        result.sceneName = names.front();
        result.target = targets.front();
    }
    return true;
}

std::string SimulationText(const RunOptions& options, const SimResult& result) {
    const size_t runs = result.runs.size();
    const int wins = result.Wins();
    const auto failures = std::count_if(result.runs.begin(), result.runs.end(), [](const SimRun& r) { return r.failed; });
    std::string text = "scene " + std::to_string(options.scene) + " (" + result.sceneName + "), player " +
                       options.player + ", " + std::to_string(runs) + " runs from seed " +
                       std::to_string(options.seed) + "\n";
    // Unfinished runs are what remains after wins and losses. The subtraction is unsigned, so it
    // relies on no run being both won and failed.
    text += "wins " + std::to_string(wins) + " (" + Fixed(runs ? 100.0 * wins / runs : 0.0) + "%), lost " +
            std::to_string(failures) + ", unfinished after " + Fixed(kSimulateMaxSeconds, 0) + " s " +
            std::to_string(runs - static_cast<size_t>(wins) - static_cast<size_t>(failures)) + "\n";
    text += "time to win: p10 " + Seconds(result.WinTimeQuantile(0.1)) + ", p50 " +
            Seconds(result.WinTimeQuantile(0.5)) + ", p90 " + Seconds(result.WinTimeQuantile(0.9)) + " (fastest " +
            Seconds(result.WinTimeQuantile(0.0)) + ", slowest " + Seconds(result.WinTimeQuantile(1.0)) + ")\n";
    text += "catches by kind, per run: " + PerRun(result, false) + "\n";
    text += "losses by kind, per run: " + PerRun(result, true) + "\n";
    return text;
}

std::string SimulationJson(const RunOptions& options, const SimResult& result) {
    nlohmann::json j;
    const int wins = result.Wins();
    j["scene"] = options.scene;
    j["player"] = options.player;
    j["seed"] = options.seed;
    j["runs"] = result.runs.size();
    j["wins"] = wins;
    // A fraction from 0 to 1, whereas the text report prints a percentage.
    j["win_rate"] = result.runs.empty() ? 0.0 : static_cast<double>(wins) / static_cast<double>(result.runs.size());
    nlohmann::json times = nlohmann::json::object();
    for (const auto& [key, q] : {std::pair{"min", 0.0}, std::pair{"p10", 0.1}, std::pair{"p50", 0.5}, std::pair{"p90", 0.9},
                                 std::pair{"max", 1.0}}) {
        const double t = result.WinTimeQuantile(q);
        // No winning run becomes null instead of the negative mark; other times are rounded to
        // milliseconds, so 42.12345 becomes 42.123.
        times[key] = t < 0.0 ? nlohmann::json(nullptr) : nlohmann::json(std::round(t * 1000.0) / 1000.0);
    }
    j["time_to_win"] = times;
    j["catches"] = Totals(result, false);
    j["losses"] = Totals(result, true);
    return j.dump() + "\n";
}

std::string SimulationReport(const RunOptions& options, const SimResult& result, bool svg) {
    // The four charts are stacked by their top offset in steps of kChartH. Adding one means
    // raising the factor in the picture's height as well, or it would be cut off.
    std::string charts = ScoreChart(result, 0);
    charts += BarChart("Time to win (runs per 5 s)", WinTimeHistogram(result), kChartH);
    charts += BarChart("Catches by kind, per run", KindBars(result, false), 2 * kChartH);
    charts += BarChart("Losses by kind, per run", KindBars(result, true), 3 * kChartH);
    const std::string picture = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kChartW) +
                                "\" height=\"" + std::to_string(4 * kChartH) +
                                "\" font-family=\"sans-serif\" font-size=\"12\">\n"
                                "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" +
                                charts + "</svg>\n";
    if (svg) return picture;
    // The picture is inserted as markup because its texts were escaped when drawn; the name,
    // player and summary are escaped here.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Balancing: " + Escape(result.sceneName) +
           ", " + Escape(options.player) + "</title></head>\n<body style=\"font-family:sans-serif\">\n<pre>" +
           Escape(SimulationText(options, result)) + "</pre>\n" + picture + "</body></html>\n";
}

int RunSimulate(const RunOptions& options) {
    host::SetLogQuiet(true);  // the runs' own log lines would interleave from every thread
    SimResult result;
    std::string error;
    // Errors go to stderr with exit code 1, which leaves stdout to the result alone.
    if (!Simulate(options, 0, result, error)) {
        std::fprintf(stderr, "smooch: %s\n", error.c_str());
        return 1;
    }
    if (!options.reportPath.empty()) {
        // The length test guards the subtraction, which would wrap for a shorter path. The
        // comparison is case-sensitive, so ".SVG" gives the HTML page.
        const bool svg = options.reportPath.size() >= 4 &&
                         options.reportPath.compare(options.reportPath.size() - 4, 4, ".svg") == 0;
        std::ofstream out(options.reportPath, std::ios::binary);
        out << SimulationReport(options, result, svg);
        if (!out) {
            std::fprintf(stderr, "smooch: cannot write the report %s\n", options.reportPath.c_str());
            return 1;
        }
    }
    // Printed in addition to the report, and only after it: if the report fails, no summary
    // appears.
    const std::string text = options.json ? SimulationJson(options, result) : SimulationText(options, result);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace app
