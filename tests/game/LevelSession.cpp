/*
 * Plays one level through the app's session and answers questions about the run from the trace
 * file it leaves. The constructor prepares the directory, writes the input script and starts the
 * session; RunUntil then steps frames, and a hook in each frame's input phase hands the engine to
 * the current player. Trace reads the file anew on each call, and Find and Count filter what it
 * returns. Field and StringField parse a returned line's raw JSON again for single values.
 */
#include "tests/game/LevelSession.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/Log.h"
#include "host/Trace.h"
#include "app/Runner.h"

namespace gametest {

LevelSession::LevelSession(const std::filesystem::path& dir, int scene, const std::string& script, uint64_t seed) {
    app::RegisterAllTypes();
    host::SetLogQuiet(true);
    std::filesystem::create_directories(dir);
    app::RunOptions options;
    options.mode = app::RunOptions::Mode::Headless;
    options.assetsDir = SMOOCH_ASSETS_DIR;
    options.dataDir = (dir / "data").string();
    options.scene = scene;
    options.seed = seed;
    tracePath_ = (dir / "trace.jsonl").string();
    options.tracePath = tracePath_;
    if (!script.empty()) {
        options.inputPath = (dir / "input.txt").string();
        // The temporary stream is flushed and closed at the end of this statement, so the whole
        // script is on disk before Start is given its path.
        std::ofstream(options.inputPath) << script;
    }
    std::string error;
    EXPECT_TRUE(session_.Start(options, error)) << error;
    // The hook reads player_ each frame, so SetPlayer may be called after the start or between
    // runs. It captures `this`, which ties it to this object's address.
    session_.Engine().AddHook(host::FramePhase::Input, [this] {
        if (player_) player_(session_.Engine());
    });
}

LevelSession::~LevelSession() = default;

void LevelSession::SetPlayer(std::function<void(host::Engine&)> player) { player_ = std::move(player); }

// `seconds` is compared with the engine's total unscaled time, not counted from this call:
// RunUntil(2) and then RunUntil(5) adds about three seconds. The 1e-6 keeps rounding in the summed
// frame times from causing one extra frame.
void LevelSession::RunUntil(double seconds) {
    host::Engine& engine = session_.Engine();
    while (!session_.QuitRequested() && engine.GetTime().unscaledTime + 1e-6 < seconds) engine.Frame(1.0f / 60.0f);
}

std::vector<TraceLine> LevelSession::Trace(const std::string& ev) const {
    std::vector<TraceLine> lines;
    std::ifstream in(tracePath_);
    std::string text;
    while (std::getline(in, text)) {
        // With exceptions off, a line that doesn't parse comes back discarded and is skipped, so
        // one incomplete line doesn't end the read.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;
        TraceLine line;
        line.ev = j.value("ev", "");
        if (!ev.empty() && line.ev != ev) continue;
        line.frame = j.value("frame", int64_t{0});
        line.t = j.value("t", 0.0);
        line.json = text;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::unique_ptr<TraceLine> LevelSession::Find(const std::string& ev, const std::string& needle) const {
    for (TraceLine& line : Trace(ev))
        if (line.json.find(needle) != std::string::npos) return std::make_unique<TraceLine>(std::move(line));
    return nullptr;
}

int LevelSession::Count(const std::string& ev, const std::string& needle) const {
    int n = 0;
    for (const TraceLine& line : Trace(ev)) n += line.json.find(needle) != std::string::npos ? 1 : 0;
    return n;
}

double Field(const TraceLine& line, const std::string& key) {
    const nlohmann::json j = nlohmann::json::parse(line.json, nullptr, false);
    if (j.is_object() && j.contains(key) && j[key].is_number()) return j[key].get<double>();
    return std::numeric_limits<double>::quiet_NaN();
}

std::string StringField(const TraceLine& line, const std::string& key) {
    const nlohmann::json j = nlohmann::json::parse(line.json, nullptr, false);
    if (j.is_object() && j.contains(key) && j[key].is_string()) return j[key].get<std::string>();
    return {};
}

}  // namespace gametest
