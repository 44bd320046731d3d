#pragma once
// Offline check of a whole assets folder (`smooch --check [DIR]`).

#include <string>
#include <vector>

namespace host {

// Something a level (a scene the build list names) needs to be played: a component of one of
// `types` (or of a type derived from one), with each of `fields` set on it.
struct LevelNeed {
    std::vector<std::string> types;
    std::vector<std::string> fields;
};

// Loads every scene (scenes/**.json), the build list (scenes/build.json), every template
// (templates/**, resources/**) and data asset (data/**) under `assetsRoot` in sorted path order,
// then decodes every sound file (**.wav, **.ogg);
// appends one entry per failed file to `errors` (its error lines). Appends to `warnings` one line for
// each of `levelNeeds` a level lacks. Returns the number of files checked.
int CheckAssets(const std::string& assetsRoot, std::vector<std::string>& errors,
                std::vector<std::string>* warnings = nullptr, const std::vector<LevelNeed>& levelNeeds = {});

}  // namespace host
