#pragma once
// Data asset naming an animator controller file. The asset itself holds only the file's path; the
// controller (parameters, clips, layers, states, transitions; docs/animation.md) is a nested JSON
// document of its own, parsed on first use and kept for the run.

#include <memory>
#include <string>
#include <string_view>

#include "host/DataAsset.h"
#include "host/anim/ControllerDefinition.h"

namespace host {

class AssetDatabase;

class AnimatorController : public DataAsset {
public:
    // The controller file, relative to the assets folder (no absolute path, no "..").
    std::string file;

    // Reads and checks the controller file; a bad one refuses the asset with one error line.
    bool OnLoaded(const AssetDatabase& assets, std::string& error) override;
    // The parsed controller. For a controller made in code, the first call reads `file` below
    // `assets`' folder; a bad file logs one error line and every call then gives null.
    std::shared_ptr<const ControllerDefinition> Definition(const AssetDatabase& assets);
    // The error line of a failed load ("ASSET: /file: why"), empty otherwise.
    const std::string& Error() const { return error_; }

private:
    bool parsed_ = false;
    std::shared_ptr<const ControllerDefinition> definition_;
    std::string error_;
};

// Parses controller JSON text; on failure returns null and sets `error` to one line
// "FILENAME: /json/pointer: what is wrong" (no pointer for the whole document).
std::shared_ptr<const ControllerDefinition> ParseControllerText(std::string_view text, const std::string& fileName,
                                                                std::string& error);

}  // namespace host
