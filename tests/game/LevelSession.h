#pragma once
// One level played headless in-process, as the runner plays it: the app's session with its input
// script, plus an optional player that decides each frame's touch from what is on screen. The
// JSON Lines trace is read back as a list of events.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "app/Session.h"
#include "host/Engine.h"

namespace gametest {

// One trace line: its frame, time, event name and the raw JSON text (for field checks).
struct TraceLine {
    int64_t frame = 0;
    double t = 0.0;
    std::string ev;
    std::string json;
};

class LevelSession {
public:
    // `script` is the input script's text ("" for none); `dir` holds the trace, script and store.
    LevelSession(const std::filesystem::path& dir, int scene, const std::string& script, uint64_t seed = 1);
    ~LevelSession();

    // Called in every frame's input phase (after the script); may press or release the pointer.
    void SetPlayer(std::function<void(host::Engine&)> player);
    // Runs frames of 1/60 s until `seconds` of real time have passed or the script quit.
    void RunUntil(double seconds);
    host::Engine& Engine() { return session_.Engine(); }
    app::Session& Session() { return session_; }

    // The trace so far, every line, or only those of one event.
    std::vector<TraceLine> Trace(const std::string& ev = "") const;
    // The first line of event `ev` whose JSON contains `needle`; null when none.
    std::unique_ptr<TraceLine> Find(const std::string& ev, const std::string& needle = "") const;
    int Count(const std::string& ev, const std::string& needle = "") const;

private:
    app::Session session_;
    std::string tracePath_;
    std::function<void(host::Engine&)> player_;
};

// A number field of a trace line's JSON ("value" of a score line), NaN when absent.
double Field(const TraceLine& line, const std::string& key);
std::string StringField(const TraceLine& line, const std::string& key);

}  // namespace gametest
