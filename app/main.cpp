/*
 * Turns the command line into one RunOptions and hands it to the runner for the chosen mode, whose
 * return value becomes the exit code. Help and version are answered before the assets folder is
 * resolved and the types are registered; the other modes run after both.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/Runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::RunOptions options;
    std::string error;
    if (!app::ParseArgs(args, options, error)) {
        std::fprintf(stderr, "smooch: %s\n%s", error.c_str(), app::Usage().c_str());
        // Exit code 2 marks a refused command line, apart from the 1 that a window failing to open
        // returns.
        return 2;
    }
    if (options.mode == app::RunOptions::Mode::Help || options.mode == app::RunOptions::Mode::Version) {
        const std::string text = options.mode == app::RunOptions::Mode::Help ? app::Help() : app::Version();
        // Written by length, so a percent sign in the text is not taken as a format.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    options.assetsDir = app::ResolveAssetsDir(options.assetsDir, argc > 0 ? argv[0] : "");
#ifdef __EMSCRIPTEN__
    // The page keeps this folder in the browser's storage (web/pre.js).
    if (options.dataDir.empty()) options.dataDir = "/data";
#endif
    app::RegisterAllTypes();
    switch (options.mode) {
        case app::RunOptions::Mode::Check: return app::RunCheck(options);
        case app::RunOptions::Mode::Headless: return app::RunHeadless(options);
        case app::RunOptions::Mode::Screenshot: return app::RunScreenshot(options);
        case app::RunOptions::Mode::Simulate: return app::RunSimulate(options);
        case app::RunOptions::Mode::ListTypes: return app::RunListTypes(options);
        // Both have returned above.
        case app::RunOptions::Mode::Help:
        case app::RunOptions::Mode::Version: break;
        case app::RunOptions::Mode::Window: return app::RunWindowed(options);
    }
    return 2;
}
