/*
 * Polls the JSON files of a few asset folders and restarts the active scene when they change or a
 * reload is requested. Update asks the watcher, which compares fresh file stamps with those of its
 * last look, and then hands the paths to ReloadScene. That loads every file into a separate
 * database first and touches the engine only if all of them load, so a broken file leaves the
 * running scene as it was. Paths from failed attempts are remembered and checked first next time.
 */
#include "app/HotReload.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSceneFolders[] = {"scenes", "templates", "resources", "data"};

bool Below(const std::string& path, std::string_view folder) {
    // The size test keeps the index in range, and the slash test stops a mere name prefix from
    // matching: "data/a.json" is below "data", "database/a.json" is not.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

bool LoadOne(host::AssetDatabase& db, const std::string& path, std::string& error) {
    // Tested before the folders, because this path is also below "scenes" and would otherwise be
    // loaded as a scene.
    if (path == "scenes/build.json") {
        std::vector<std::string> scenes;
        return db.LoadBuildList(scenes, error);
    }
    if (Below(path, "scenes")) return db.LoadScene(path, error) != nullptr;
    if (Below(path, "data")) return db.LoadAsset(path, error) != nullptr;
    return db.LoadTemplate(path, error) != nullptr;
}

// "scenes/level1.json", or "scenes/level1.json and 2 more".
std::string Describe(const std::vector<std::string>& changed) {
    // Needs at least one path; Update calls it only when Poll has returned true, which means the
    // list is not empty.
    if (changed.size() == 1) return changed.front();
    return changed.front() + " and " + std::to_string(changed.size() - 1) + " more";
}

// The line with the files it names written below the assets folder, as the developer knows them.
std::string BelowRoot(const host::AssetDatabase& db, std::string line) {
    // The prefix is what DisplayPath puts before a path, found by asking for a one-letter path and
    // dropping that letter.
    std::string prefix = db.DisplayPath("x");
    prefix.pop_back();
    for (size_t at = 0; (at = line.find(prefix, at)) != std::string::npos;) {
        // Only a prefix at the start of the line or right after ": " is cut; one inside other text
        // is stepped over and stays.
        if (at == 0 || (at >= 2 && line.compare(at - 2, 2, ": ") == 0)) line.erase(at, prefix.size());
        else at += prefix.size();
    }
    return line;
}

}  // namespace

FileStamps StampSceneFiles(const std::string& assetsRoot) {
    FileStamps stamps;
    const fs::path root(assetsRoot);
    for (const char* folder : kSceneFolders) {
        const fs::path top = root / folder;
        // Length of the root with its separator, so that the keys start at the folder name: for
        // "/a/scenes" it is 9 - 6 = 3, and "/a/scenes/x.json" becomes "scenes/x.json".
        const size_t rootLength = top.native().size() - std::char_traits<char>::length(folder);
        std::error_code ec;
        // Files may come and go while they are listed (an editor saving): what cannot be read now
        // is left out and seen at the next look.
        for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const std::string& path = it->path().native();
            if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0) continue;
            std::error_code typeError;
            struct stat info;
            // One stat for both the size and the time, where the file system's calls would take two.
            if (!it->is_regular_file(typeError) || ::stat(path.c_str(), &info) != 0) continue;
            stamps[path.substr(rootLength)] =
                FileStamp{static_cast<uint64_t>(info.st_size),
                          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
        }
    }
    return stamps;
}

// The first stamps are taken here, so files that already exist do not count as changed at the
// first Poll.
AssetWatcher::AssetWatcher(Clock clock, Stamper stamper)
    : clock_(std::move(clock)), stamper_(std::move(stamper)), last_(stamper_()), lookedAt_(clock_()) {}

bool AssetWatcher::Poll(std::vector<std::string>& changed, bool lookNow) {
    changed.clear();
    const double now = clock_();
    // Between looks this returns before any file is stamped; lookNow skips the interval.
    if (!lookNow && now - lookedAt_ < kIntervalSeconds) return false;
    lookedAt_ = now;
    FileStamps current = stamper_();
    // Both maps are sorted by path: one walk finds the changed, the added and the removed.
    auto a = last_.begin(), b = current.begin();
    // With a and b before, and b and c now, a is reported as removed, c as added, and b only if
    // its size or time differs.
    while (a != last_.end() || b != current.end()) {
        if (b == current.end() || (a != last_.end() && a->first < b->first)) {
            changed.push_back((a++)->first);
        } else if (a == last_.end() || b->first < a->first) {
            changed.push_back((b++)->first);
        } else {
            if (!(a->second == b->second)) changed.push_back(a->first);
            ++a;
            ++b;
        }
    }
    // The new stamps replace the old whatever the caller does with the result, so each change is
    // reported once.
    last_ = std::move(current);
    return !changed.empty();
}

AssetWatcher WatchSceneFiles(const std::string& assetsRoot) {
    const auto start = std::chrono::steady_clock::now();
    return AssetWatcher(
        [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); },
        [assetsRoot] { return StampSceneFiles(assetsRoot); });
}

bool CheckSceneFiles(host::AssetDatabase& fresh, const std::vector<std::string>& first, std::string& error) {
    const FileStamps files = StampSceneFiles(fresh.Root());
    std::vector<std::string> order;
    // Paths that no longer exist are dropped here, since a removed file is reported as changed but
    // cannot be loaded.
    for (const std::string& path : first)
        if (files.count(path)) order.push_back(path);
    for (const auto& [path, stamp] : files)
        if (std::find(order.begin(), order.end(), path) == order.end()) order.push_back(path);
    for (const std::string& path : order) {
        if (LoadOne(fresh, path, error)) continue;
        // Keeps the first line only; without a line break find gives npos, min turns that into the
        // size, and nothing is erased.
        error.erase(std::min(error.find('\n'), error.size()));
        return false;
    }
    return true;
}

bool ReloadScene(host::Engine& engine, const std::vector<std::string>& changedFirst, std::string& error) {
    host::AssetDatabase fresh(engine.Assets().Root());
    if (!CheckSceneFiles(fresh, changedFirst, error)) return false;
    // Everything loaded from now on, the scene and the kept managers made again on first use
    // included, comes from the files as they are now; what the old objects hold stays alive
    // with them.
    engine.Assets() = std::move(fresh);
    // A copy of the ids, each looked up again before use, so a root that is already gone by its
    // turn is skipped.
    const std::vector<host::ObjectId> roots = engine.RootObjects();
    for (const host::ObjectId id : roots)
        if (host::GameObject* object = engine.Find(id)) engine.Destroy(object);
    if (engine.ActiveSceneIndex() >= 0) engine.LoadScene(engine.ActiveSceneIndex());
    return true;
}

bool HotReload::Update(host::Engine& engine) {
    const bool changed = watcher_.Poll(changed_, requested_);
    // A request goes ahead even when no file has changed. True from this method means that a
    // reload was tried, not that it succeeded.
    if (!changed && !requested_) return false;
    const std::string cause = changed ? Describe(changed_) : "F5";
    requested_ = false;
    // Poll will not report a broken file again until it changes again, so its path is kept here
    // until a reload succeeds. If level1 fails and level2 is then edited, level1 is still checked
    // first.
    for (const std::string& path : changed_)
        if (std::find(unsettled_.begin(), unsettled_.end(), path) == unsettled_.end()) unsettled_.push_back(path);
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    const bool reloaded = ReloadScene(engine, unsettled_, error);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::string checked = " (files checked in " + std::to_string(ms.count()) + " ms)";
    if (reloaded) {
        errorLine_.clear();
        unsettled_.clear();
        host::LogLine("reload (" + cause + "): scene " + std::to_string(engine.ActiveSceneIndex()) +
                      " starts again from the files" + checked);
    } else {
        // The stored line gets the shortened paths, while the log below keeps the error as it
        // came.
        errorLine_ = BelowRoot(engine.Assets(), error);
        host::LogLine("reload (" + cause + ") failed, the running scene goes on" + checked + ": " + error);
    }
    return true;
}

}  // namespace app
