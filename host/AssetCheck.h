#pragma once
// Offline check of a whole assets folder (`smooch --check [DIR]`).

#include <string>
#include <vector>

namespace host {

// Loads every scene (scenes/**.json), the build list (scenes/build.json), every template
// (templates/**, resources/**) and data asset (data/**) under `assetsRoot` in sorted path order,
// then decodes every sound file (**.wav, **.ogg);
// appends one line per failed file to `errors`. Returns the number of files checked.
int CheckAssets(const std::string& assetsRoot, std::vector<std::string>& errors);

}  // namespace host
