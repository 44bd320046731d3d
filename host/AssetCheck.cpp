/*
 * Runs the game's own loaders over an assets folder and turns what they refuse into error lines.
 * Files are first gathered by folder, tagged with the reader they need, then sorted and loaded
 * through a single database, so a template used by many scenes is parsed once. Sounds get a
 * separate pass. A last pass takes the listed levels from the database's cache and warns of
 * components or fields that play needs.
 */
#include "host/AssetCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <variant>

#include "host/AssetDatabase.h"
#include "host/ObjectTemplate.h"
#include "host/SafeRead.h"
#include "host/anim/AnimatorController.h"
#include "host/audio/SoundFile.h"
#include "host/services/Localization.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// Picks the reader in CheckAssets. Template stands for two folders, templates and resources, which
// share one format.
enum class FileKind { Scene, BuildList, Template, Asset, Controller, StringTable };

struct Entry {
    std::string path;  // below the root, '/'-separated
    FileKind kind;
};

// A missing folder adds nothing and is no error here. A directory error ends the walk and keeps
// what was found up to then.
void Collect(const fs::path& root, const char* folder, FileKind kind, std::vector<Entry>& out) {
    std::error_code ec;
    if (!fs::is_directory(root / folder, ec)) return;
    for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() != ".json" || it->is_directory(ec)) continue;
        std::string path = it->path().lexically_relative(root).generic_string();
        // The build list lies among the scenes but has a format of its own, so it is told apart by
        // its exact path.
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
    // Directory iteration has no specified order; sorting makes the report repeatable.
    std::sort(sounds.begin(), sounds.end());
    for (const fs::path& path : sounds) {
        std::string key, error;
        // The path check comes first and skips the decoder when it fails. Both fill the same
        // `error`, so one file adds at most one entry.
        if (!ResolveAssetPath(root.string(), path.lexically_relative(root).generic_string(), key, error) ||
            !CheckSoundFile(path.string(), error))
            errors.push_back(std::move(error));
    }
    return static_cast<int>(sounds.size());
}

// Climbs from the type through its bases, so a need for Character is met by a Character_Man.
bool IsOneOf(const TypeInfo& type, const std::vector<std::string>& names) {
    for (const TypeInfo* t = &type; t; t = t->base)
        if (std::find(names.begin(), names.end(), t->name) != names.end()) return true;
    return false;
}

// Whether `component` authors `field` with a value other than null.
bool Sets(const ObjectTemplate::ComponentPlan& component, const std::string& field) {
    const std::vector<FieldInfo>& fields = component.type->fields;
    // Searched from the back, like the loader's FindField, so both settle on the same index if a
    // name occurs twice.
    for (size_t i = fields.size(); i-- > 0;) {
        if (fields[i].name != field) continue;
        for (const ObjectTemplate::FieldSetting& set : component.fields)
            if (set.field == i && !std::holds_alternative<std::monostate>(set.value.value)) return true;
        return false;
    }
    return false;
}

// "A", "A or B", "A, B or C".
std::string Alternatives(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

void WarnOfMissingNeeds(const std::string& file, const ObjectTemplate& level, const std::vector<LevelNeed>& needs,
                        std::vector<std::string>& warnings) {
    const std::string consequence = ": the level cannot be played";
    for (const LevelNeed& need : needs) {
        std::vector<const ObjectTemplate::ComponentPlan*> found;
        for (const ObjectTemplate::ObjectPlan& object : level.Objects())
            for (const ObjectTemplate::ComponentPlan& component : object.components)
                if (IsOneOf(*component.type, need.types)) found.push_back(&component);
        // With no such component one line is enough; its fields are not reported on top.
        if (found.empty()) {
            warnings.push_back(file + ": warning: no " + Alternatives(need.types) + consequence);
            continue;
        }
        // The components found count together: a field set on one of them meets the need even if
        // the others leave it empty.
        for (const std::string& field : need.fields)
            if (std::none_of(found.begin(), found.end(), [&](const auto* c) { return Sets(*c, field); }))
                warnings.push_back(file + ": warning: " + found.front()->type->name + " has no " + field + consequence);
    }
}

}  // namespace

int CheckAssets(const std::string& assetsRoot, std::vector<std::string>& errors, std::vector<std::string>* warnings,
                const std::vector<LevelNeed>& levelNeeds) {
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
    // Puts files from the different folders into one order, whatever order the walks gave.
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });

    // One database for the whole run, so results, failures included, are cached across the files
    // below.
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
                // `problem` does not name the file, so the path is put in front; leaving the
                // switch here keeps `ok` false.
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
        // Failed files count as checked too.
        ++checked;
    }
    checked += CheckSoundFiles(assetsRoot, errors);
    // Demo scenes stand alone; only the levels are held to what play needs.
    std::vector<std::string> levels;
    std::string error;
    // Read again just for the level paths. Its faults were reported in the loop above, so this
    // `error` is dropped.
    if (warnings && !levelNeeds.empty() && hasBuildList && db.LoadBuildList(levels, error)) {
        // A level that does not load has its error lines already and gets no warnings.
        for (const std::string& level : levels)
            if (auto scene = db.LoadScene(level, error))
                WarnOfMissingNeeds(db.DisplayPath(level), *scene->objects, levelNeeds, *warnings);
    }
    return checked;
}

}  // namespace host
