#pragma once
// Reloading the running scene from its files while the game runs (the window's F5 key and saved
// edits). A watcher looks at the files the scenes are made of twice a second; a reload checks every
// one of them before the running scene is touched, so a broken edit leaves the game as it was and
// names its first fault instead.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {
class AssetDatabase;
class Engine;
}  // namespace host

namespace app {

// What shows that a file was written: its size and its modification time.
struct FileStamp {
    uint64_t size = 0;
    int64_t modified = 0;  // nanoseconds since 1970
    bool operator==(const FileStamp&) const = default;
};

// Stamps by path below the assets folder, '/'-separated ("scenes/level1.json").
using FileStamps = std::map<std::string, FileStamp>;

// The JSON files under the folders scenes are made from (scenes, templates, resources, data) of
// `assetsRoot`, at any depth; other folders and other files are not looked at.
FileStamps StampSceneFiles(const std::string& assetsRoot);

class AssetWatcher {
public:
    using Clock = std::function<double()>;  // seconds, never going back
    using Stamper = std::function<FileStamps()>;
    static constexpr double kIntervalSeconds = 0.5;

    // Takes the first look at the files now; changes are seen against it.
    AssetWatcher(Clock clock, Stamper stamper);

    // Looks at the files again once the interval since the last look is over, or at once with
    // `lookNow` (else does nothing): true when any was changed, added or removed since the last
    // look, their paths sorted in `changed`.
    bool Poll(std::vector<std::string>& changed, bool lookNow = false);

private:
    Clock clock_;
    Stamper stamper_;
    FileStamps last_;
    double lookedAt_ = 0.0;
};

// A watcher of the scene files of `assetsRoot` on the steady clock.
AssetWatcher WatchSceneFiles(const std::string& assetsRoot);

// Loads every file StampSceneFiles would list through `fresh`, the paths in `first` before the
// others, and stops at the first that fails: false with the first line of its error.
bool CheckSceneFiles(host::AssetDatabase& fresh, const std::vector<std::string>& first, std::string& error);

// Checks the files under the engine's assets folder (CheckSceneFiles); when they load cleanly, the
// engine reads from the freshly loaded files from now on and every object, the ones kept across
// scene loads included, goes at the end of this frame for a fresh copy of the running scene (the
// persistent store is not touched). When they fail nothing changes and `error` holds the one line.
bool ReloadScene(host::Engine& engine, const std::vector<std::string>& changedFirst, std::string& error);

class HotReload {
public:
    explicit HotReload(AssetWatcher watcher) : watcher_(std::move(watcher)) {}

    // A reload at the next Update whether or not a file changed (the F5 key).
    void Request() { requested_ = true; }

    // Polls the watcher and reloads on a change or a request, logging one line; call once per frame
    // before the game's ticks. True when it reloaded or tried to.
    bool Update(host::Engine& engine);

    // The first fault of the last reload, one line, with the files it names written below the
    // assets folder ("templates/x.json: /objects/0/name: ..."); empty after a reload that succeeded.
    const std::string& ErrorLine() const { return errorLine_; }

private:
    AssetWatcher watcher_;
    bool requested_ = false;
    std::string errorLine_;
    std::vector<std::string> changed_;
    // Changed since the last good reload: checked first, so a failure names the same fault each time.
    std::vector<std::string> unsettled_;
};

}  // namespace app
