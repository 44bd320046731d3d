#include "host/AssetCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "host/AssetDatabase.h"
#include "host/SafeRead.h"
#include "host/anim/AnimatorController.h"
#include "host/audio/SoundFile.h"
#include "host/services/Localization.h"

namespace host {

namespace {

namespace fs = std::filesystem;

enum class FileKind { Scene, BuildList, Template, Asset, Controller, StringTable };

struct Entry {
    std::string path;  // below the root, '/'-separated
    FileKind kind;
};

void Collect(const fs::path& root, const char* folder, FileKind kind, std::vector<Entry>& out) {
    std::error_code ec;
    if (!fs::is_directory(root / folder, ec)) return;
    for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() != ".json" || it->is_directory(ec)) continue;
        std::string path = it->path().lexically_relative(root).generic_string();
        const bool buildList = kind == FileKind::Scene && path == "scenes/build.json";
        out.push_back({std::move(path), buildList ? FileKind::BuildList : kind});
    }
}

// Every sound file, referenced or not, through the game's decoders: header and every sample.
int CheckSoundFiles(const fs::path& root, std::vector<std::string>& errors) {
    std::vector<fs::path> sounds;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if ((it->path().extension() == ".wav" || it->path().extension() == ".ogg") && !it->is_directory(ec))
            sounds.push_back(it->path());
    std::sort(sounds.begin(), sounds.end());
    for (const fs::path& path : sounds) {
        std::string key, error;
        if (!ResolveAssetPath(root.string(), path.lexically_relative(root).generic_string(), key, error) ||
            !CheckSoundFile(path.string(), error))
            errors.push_back(std::move(error));
    }
    return static_cast<int>(sounds.size());
}

}  // namespace

int CheckAssets(const std::string& assetsRoot, std::vector<std::string>& errors) {
    std::error_code ec;
    if (!fs::is_directory(assetsRoot, ec)) {
        errors.push_back(assetsRoot + ": assets folder not found");
        return 0;
    }
    std::vector<Entry> files;
    Collect(assetsRoot, "scenes", FileKind::Scene, files);
    Collect(assetsRoot, "templates", FileKind::Template, files);
    Collect(assetsRoot, "resources", FileKind::Template, files);
    Collect(assetsRoot, "data", FileKind::Asset, files);
    // Animation controllers are read when an animator first binds them; check them here too.
    Collect(assetsRoot, "anim", FileKind::Controller, files);
    // String tables are read when the language is chosen.
    Collect(assetsRoot, "locale", FileKind::StringTable, files);
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });

    AssetDatabase db(assetsRoot);
    const bool hasScenes = fs::is_directory(fs::path(assetsRoot) / "scenes", ec);
    const bool hasBuildList =
        std::any_of(files.begin(), files.end(), [](const Entry& e) { return e.kind == FileKind::BuildList; });
    int checked = 0;
    if (hasScenes && !hasBuildList) {
        // Without it no scene can be started, so its absence is an error of its own.
        errors.push_back(db.DisplayPath("scenes/build.json") + ": file not found");
    }
    for (const Entry& file : files) {
        std::string error;
        bool ok = false;
        switch (file.kind) {
            case FileKind::Scene: ok = db.LoadScene(file.path, error) != nullptr; break;
            case FileKind::BuildList: {
                std::vector<std::string> scenes;
                ok = db.LoadBuildList(scenes, error);
                break;
            }
            case FileKind::Template: ok = db.LoadTemplate(file.path, error) != nullptr; break;
            case FileKind::Asset: ok = db.LoadAsset(file.path, error) != nullptr; break;
            case FileKind::Controller:
            case FileKind::StringTable: {
                // The same path rules and limits as every other reader.
                std::string full, text, problem;
                if (!db.ResolveFile(file.path, full, error)) break;
                if (!ReadRegularFile(full, kMaxDataFileBytes, text, problem)) {
                    error = full + ": " + problem;
                    break;
                }
                if (file.kind == FileKind::Controller) {
                    ok = ParseControllerText(text, full, error) != nullptr;
                } else {
                    std::map<std::string, std::string, std::less<>> strings;
                    ok = Localization::ParseStringTable(text, strings, problem);
                    if (!ok) error = full + ": " + problem;
                }
                break;
            }
        }
        if (!ok) errors.push_back(std::move(error));
        ++checked;
    }
    checked += CheckSoundFiles(assetsRoot, errors);
    return checked;
}

}  // namespace host
