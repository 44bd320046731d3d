#pragma once
// A private copy of the shipped assets for the loader targets: the input is written into it as
// one more file, so its references to shipped templates and data load as in the game (links
// into the real folder would be refused as leaving it).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/Runner.h"
#include "host/Log.h"

namespace fuzz {

inline const std::string& AssetsCopy() {
    static const std::string root = [] {
        namespace fs = std::filesystem;
        host::SetLogQuiet(true);
        app::RegisterAllTypes();
        const fs::path dir = fs::temp_directory_path() / ("smooch-fuzz-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(dir, ec);
        for (const char* folder : {"scenes", "templates", "resources", "data", "anim", "locale"})
            fs::copy(fs::path(SMOOCH_ASSETS_DIR) / folder, dir / folder, fs::copy_options::recursive, ec);
        fs::create_directories(dir / "fuzz", ec);
        std::atexit([] {
            std::error_code e;
            fs::remove_all(fs::temp_directory_path() / ("smooch-fuzz-" + std::to_string(::getpid())), e);
        });
        return dir.string();
    }();
    return root;
}

// Writes the input as fuzz/input.json below the copy; returns that relative path.
inline std::string WriteInput(const uint8_t* data, size_t size) {
    std::ofstream out(AssetsCopy() + "/fuzz/input.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return "fuzz/input.json";
}

}  // namespace fuzz
