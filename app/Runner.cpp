/*
 * Turns the command line into a RunOptions and carries out two of the modes it can name, the asset
 * check and the headless run. ParseArgs walks the arguments with a single index, which its helpers
 * move on whenever a flag takes a value; flags it does not know itself go to ParseToolArg before
 * they count as unknown. Parsing reports a fault through an error string, while the run functions
 * print theirs to stderr and return an exit code. The help text takes its list of player models
 * from PlayerModels.
 */
#include "app/Runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/DemoComponents.h"
#include "app/FixedStep.h"
#include "app/PlayerModels.h"
#include "app/Session.h"
#include "audio/Register.h"
#include "fx/Register.h"
#include "game/CameraTypes.h"
#include "game/LevelNeeds.h"
#include "game/Register.h"
#include "host/AssetCheck.h"
#include "host/Log.h"
#include "host/SafeRead.h"
#include "host/Reflection.h"
#include "host/anim/Register.h"
#include "host/audio/AudioTypes.h"
#include "host/camera/Register.h"
#include "host/canvas/CanvasTypes.h"
#include "host/particles/Register.h"
#include "host/physics/Register.h"
#include "host/render/RenderTypes.h"
#include "host/services/NavMesh.h"
#include "tween/Register.h"
#include "ui/ButtonTypes.h"
#include "ui/Register.h"
#include "util/Register.h"

namespace app {

namespace {

// The whole text has to be a number: strtod leaves `end` at the first character it could not use,
// so "12" passes and "12x" fails. `out` is written even when the result is false, so callers look
// at it only after a true.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

// The level makers' flags (balancing runs, type list); true when args[i] is one of them (error set
// when its value is bad).
bool ParseToolArg(const std::vector<std::string>& args, size_t& i, RunOptions& options, std::string& error) {
    const std::string& a = args[i];
    // A new flag with a value belongs in this list, which is what guards the args[++i] reads below
    // against running off the end.
    const bool takesValue = a == "--player" || a == "--runs" || a == "--report";
    // Returning before `i` moves lets the caller still name this argument as the unknown one.
    if (a != "--simulate" && a != "--list-types" && a != "--json" && a != "--markdown" && !takesValue) return false;
    // True here means "this flag was mine", not "all is well"; the caller learns of the fault from
    // `error` alone.
    if (takesValue && i + 1 >= args.size()) {
        error = a + " needs a value";
        return true;
    }
    double n = 0;
    if (a == "--simulate") {
        options.mode = RunOptions::Mode::Simulate;
    } else if (a == "--list-types") {
        options.mode = RunOptions::Mode::ListTypes;
    } else if (a == "--markdown") {
        options.markdown = true;
    } else if (a == "--json") {
        options.json = true;
    } else if (a == "--player") {
        options.player = args[++i];
    } else if (a == "--report") {
        // The branch after this one takes whatever is left to be --runs, so a branch for another
        // flag with a value has to stand above it, or its value would be read as a number of runs.
        // The upper limit of 1e7 is tested before the cast and fits an int; 2.5 is refused because
        // the cast gives 2.
        options.reportPath = args[++i];
    } else if (!ParseNumber(args[++i], n) || n < 1 || n > 1e7 || n != static_cast<int>(n)) {
        // The condition above has already moved `i` on, so args[i] is the value here and no longer
        // the flag.
        error = "--runs: expected a whole number of runs, got \"" + args[i] + "\"";
    } else {
        options.runs = static_cast<int>(n);
    }
    return true;
}

}  // namespace

// Help begins with this text and explains the flags in a list of its own, so a new flag is written
// in both places besides being parsed.
std::string Usage() {
    return "usage: smooch [--scene N] [--input FILE] [--trace FILE] [--data-dir DIR] [--assets DIR]\n"
           "                [--max-fps N]\n"
           "       smooch --headless [--scene N] [--seconds S] [--fps F] [--seed N] [--input FILE]\n"
           "                         [--trace FILE] [--data-dir DIR] [--assets DIR] [--menu]\n"
           "       smooch --screenshot FILE [--at SECONDS] [--scene N] [--fps F] [--seed N] [--input FILE]\n"
           "                         [--trace FILE] [--data-dir DIR] [--assets DIR] [--menu]\n"
           "       smooch --check [DIR]\n"
           "       smooch --simulate --scene N --player MODEL [--runs K] [--seed S] [--fps F] [--report FILE]\n"
           "                         [--json] [--data-dir DIR] [--assets DIR]\n"
           "       smooch --list-types [--json | --markdown]\n"
           "       smooch --help | -h | --version\n";
}

std::string Help() {
    std::string text =
        Usage() +
        "\n"
        "Modes (the window when none is given):\n"
        "  --headless             no window, no audio device, fixed steps; tests and CI\n"
        "  --screenshot FILE      play headless to --at, draw that frame offscreen to a PNG\n"
        "  --check [DIR]          load every scene, template and data asset under DIR (the assets) and\n"
        "                         report each error; exit 1 when any\n"
        "  --simulate             balancing: --runs seeded headless runs of --scene by --player\n"
        "  --list-types           every component and data-asset type: fields and operations\n"
        "  -h, --help             this text\n"
        "  --version              the version\n"
        "\n"
        "Options:\n"
        "  --scene N              build index of the first scene (default: the stored level mod 2)\n"
        "  --data-dir DIR         the persistent store (default: the player's data folder for the window,\n"
        "                         none kept for the other modes)\n"
        "  --assets DIR           the assets folder (default: ./assets, else beside the executable)\n"
        "  --seconds S            headless run length in seconds (default 30)\n"
        "  --fps F                headless display frames per second (default 60); the logic always\n"
        "                         runs 60 steps per second\n"
        "  --seed N               random seed (default 0)\n"
        "  --input FILE           input script (docs/headless.md)\n"
        "  --trace FILE           JSON Lines trace of the run (docs/headless.md)\n"
        "  --menu                 start on the start page (the window always does)\n"
        "  --max-fps N            the window: frames per second at most (default: the display's rate,\n"
        "                         60 when unknown; 0 uncapped)\n"
        "  --at SECONDS           --screenshot: the moment drawn (default 1)\n"
        "  --player MODEL         --simulate: the player model\n"
        "  --runs K               --simulate: number of runs (default 100)\n"
        "  --report FILE          --simulate: an HTML report, or SVG when FILE ends in .svg\n"
        "  --json                 --simulate, --list-types: one JSON object instead of text\n"
        "  --markdown             --list-types: the Markdown of docs/components.md\n"
        "\n"
        "Player models (docs/balancing.md):\n";
    for (const PlayerModelInfo& model : PlayerModels()) {
        std::string name = model.name;
        // Pads short names to 10 characters so that the summaries line up: "expert" gets 4 spaces.
        // The max keeps resize from cutting a longer name, which only pushes its own summary to
        // the right.
        name.resize(std::max<size_t>(name.size(), 10), ' ');
        text += "  " + name + " " + model.summary + "\n";
    }
    return text;
}

std::string Version() { return std::string("smooch ") + SMOOCH_VERSION + "\n"; }

// Expects `error` to be empty on entry: several branches take a non-empty `error` as the sign that
// this call failed. Options are written as the flags are read, so after a false `options` may be
// partly filled. When several mode flags are given, the last one read wins.
bool ParseArgs(const std::vector<std::string>& args, RunOptions& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--input --menu" reads "--menu" as
        // the path. `a` stays bound to the flag's own element after `i` moves, which is why later
        // messages can still name the flag.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Both limits are inclusive. On failure `error` is already set, either for the missing
        // value or for the bad one.
        auto number = [&](double& out, double min, double max) {
            std::string text;
            if (!value(text)) return false;
            if (!ParseNumber(text, out) || out < min || out > max) {
                error = a + ": bad value " + host::QuoteInput(text);
                return false;
            }
            return true;
        };
        double n = 0;
        if (a == "--help" || a == "-h") {
            // Returns at once: arguments after --help or --version are not looked at, while a bad
            // one before them has already failed the parse.
            options.mode = RunOptions::Mode::Help;
            return true;
        } else if (a == "--version") {
            options.mode = RunOptions::Mode::Version;
            return true;
        } else if (a == "--headless") {
            options.mode = RunOptions::Mode::Headless;
        } else if (a == "--check") {
            options.mode = RunOptions::Mode::Check;
            // The folder is optional, so the next argument is taken only when it does not start
            // with "--": "--check --assets x" leaves checkDir empty and goes on to read --assets.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) options.checkDir = args[++i];
        } else if (a == "--screenshot") {
            options.mode = RunOptions::Mode::Screenshot;
            if (!value(options.screenshotPath)) return false;
        } else if (a == "--at") {
            if (!number(n, 0, 1e6)) return false;
            options.screenshotAt = n;
        } else if (a == "--scene") {
            // The range is tested first, so the cast stays within int. "2000" fails in `number`,
            // which words the error itself; "1.5" passes the range and gets its message below,
            // hence the test for an empty `error`. The default of -1 cannot be typed, so a
            // negative scene means that the flag was not given.
            if (!number(n, 0, 1000) || n != static_cast<int>(n)) {
                if (error.empty()) error = "--scene: expected a build index";
                return false;
            }
            options.scene = static_cast<int>(n);
        } else if (a == "--seconds") {
            if (!number(n, 0, 1e7)) return false;
            options.seconds = n;
        } else if (a == "--fps") {
            if (!number(n, 1, 10000)) return false;
            // Drops a fraction, 59.9 becoming 59; the lower limit of 1 keeps the result from
            // reaching 0.
            options.fps = static_cast<int>(n);
        } else if (a == "--max-fps") {
            // 0 is let through because it stands for uncapped; -1, the display's rate, is had only
            // by leaving the flag out.
            if (!number(n, 0, 10000) || n != static_cast<int>(n)) {
                if (error.empty()) error = "--max-fps: expected a whole number";
                return false;
            }
            options.maxFps = static_cast<int>(n);
        } else if (a == "--seed") {
            // The limit lies just below 2^64 (about 1.845e19), so the cast to uint64_t cannot
            // overflow.
            if (!number(n, 0, 1.8e19) || n != static_cast<double>(static_cast<uint64_t>(n))) {
                if (error.empty()) error = "--seed: expected a whole number";
                return false;
            }
            options.seed = static_cast<uint64_t>(n);
        } else if (a == "--input") {
            if (!value(options.inputPath)) return false;
        } else if (a == "--trace") {
            if (!value(options.tracePath)) return false;
        } else if (a == "--data-dir") {
            if (!value(options.dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(options.assetsDir)) return false;
        } else if (a == "--menu") {
            options.menu = true;
        } else if (ParseToolArg(args, i, options, error)) {
            if (!error.empty()) return false;
        } else {
            error = "unknown argument " + host::QuoteInput(a);
            return false;
        }
    }
    // Waits until the loop is over so that --scene and --player may come before or after
    // --simulate. The model's name is not compared with the known ones here.
    if (options.mode == RunOptions::Mode::Simulate) {
        if (options.scene < 0) error = "--simulate needs --scene N";
        else if (options.player.empty()) error = "--simulate needs --player MODEL";
        if (!error.empty()) return false;
    }
    return true;
}

std::string ResolveAssetsDir(const std::string& requested, const std::string& executablePath) {
    namespace fs = std::filesystem;
    // A folder asked for is returned without a look at the disk, so a mistyped one is not quietly
    // replaced by another.
    if (!requested.empty()) return requested;
    std::error_code ec;
    // Looks for the scenes folder inside, so an assets folder without one is passed over. With
    // `ec` given, a path that is missing or cannot be read counts as "no" instead of throwing.
    if (fs::is_directory("assets/scenes", ec)) return "assets";
    if (!executablePath.empty()) {
        // build/smooch finds the repository's assets one folder up.
        const fs::path beside = fs::path(executablePath).parent_path().parent_path() / "assets";
        if (fs::is_directory(beside / "scenes", ec)) return beside.lexically_normal().string();
    }
    // Nothing was found, yet the caller still gets a path it can name in its own error.
    return "assets";
}

// Each module adds its types to the one shared registry through its own function; the types of a
// new module need their call here.
void RegisterAllTypes() {
    host::TypeRegistry& registry = host::TypeRegistry::Global();
    host::RegisterAnimationTypes(registry);
    host::RegisterAudioHostTypes(registry);
    host::RegisterCanvasTypes(registry);
    host::RegisterNavMeshTypes(registry);
    host::RegisterParticleTypes(registry);
    host::RegisterPhysicsTypes(registry);
    host::RegisterRenderTypes(registry);
    host::RegisterVirtualCameraTypes(registry);
    tween::RegisterTweenTypes(registry);
    util::RegisterUtilTypes(registry);
    audio::RegisterAudioTypes(registry);
    game::RegisterCameraTypes(registry);
    game::RegisterGameTypes(registry);
    fx::RegisterFxTypes(registry);
    ui::RegisterUiTypes(registry);
    ui::RegisterButtonTypes(registry);
    RegisterDemoTypes(registry);
}

// A folder given to --check goes before the assets folder. Faults go to stderr and the summary to
// stdout, for example "checked 12 files under assets: 1 file with errors, 2 warnings".
int RunCheck(const RunOptions& options) {
    const std::string dir = options.checkDir.empty() ? options.assetsDir : options.checkDir;
    std::vector<std::string> errors, warnings;
    const int files = host::CheckAssets(dir, errors, &warnings, game::LevelNeeds());
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    for (const std::string& w : warnings) std::fprintf(stderr, "%s\n", w.c_str());
    // One entry per failed file, holding each of its errors on a line.
    std::printf("checked %d file%s under %s: ", files, files == 1 ? "" : "s", dir.c_str());
    if (errors.empty()) std::printf("0 errors");
    else std::printf("%zu file%s with errors", errors.size(), errors.size() == 1 ? "" : "s");
    if (!warnings.empty()) std::printf(", %zu warning%s", warnings.size(), warnings.size() == 1 ? "" : "s");
    std::printf("\n");
    // Warnings leave the exit code alone: a level in the making may lack pieces on purpose.
    return errors.empty() ? 0 : 1;
}

int RunHeadless(const RunOptions& options) {
    Session session;
    std::string error;
    if (!session.Start(options, error)) {
        std::fprintf(stderr, "smooch: %s\n", error.c_str());
        return 1;
    }
    // Adding 0.5 rounds to the nearest frame: 0.29 s at 100 fps multiplies to just under 29, which
    // a bare cast would cut to 28. The largest values allowed, 1e7 s at 10000 fps, make 1e11
    // frames, too many for a 32-bit int.
    const auto frames = static_cast<int64_t>(options.seconds * options.fps + 0.5);
    // Hands on the session's wish to quit; the exit code is 0 with or without one.
    PlayDisplayFrames(session.Engine(), frames, options.fps, [&] { return session.QuitRequested(); });
    return 0;
}

}  // namespace app
