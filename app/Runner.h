#pragma once
// Command line and the three ways to run: windowed game, headless run, asset check.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct RunOptions {
    enum class Mode { Window, Headless, Check, Screenshot, Simulate, ListTypes, Help, Version };
    Mode mode = Mode::Window;
    int scene = -1;          // build index; -1: the stored "Level" mod 2
    double seconds = 30.0;   // headless run length, unless the input script quits first
    int fps = 60;
    uint64_t seed = 0;
    std::string inputPath;
    std::string tracePath;
    std::string dataDir;     // empty: the user's data folder
    std::string assetsDir;   // empty: found next to the working folder or the executable
    std::string checkDir;    // --check [DIR]
    std::string screenshotPath;  // --screenshot FILE
    double screenshotAt = 1.0;   // --at SECONDS
    bool menu = false;           // --menu: the start page first (the window always shows it)
    // --simulate
    std::string player;          // --player MODEL
    int runs = 100;              // --runs K
    std::string reportPath;      // --report FILE
    bool json = false;           // --json (also --list-types)
    bool markdown = false;       // --list-types --markdown
    int maxFps = -1;             // --max-fps N: the window's frame-rate cap; 0 uncapped, -1 the display's rate
};

// Parses argv; false with a message naming the bad argument.
bool ParseArgs(const std::vector<std::string>& args, RunOptions& options, std::string& error);
std::string Usage();
// --help: the usage with every flag explained.
std::string Help();
std::string Version();

// Registers every component and data-asset type of the game with the global registry.
void RegisterAllTypes();

// Each returns the process exit code.
int RunHeadless(const RunOptions& options);
int RunWindowed(const RunOptions& options);
int RunCheck(const RunOptions& options);
// Balancing runs (app/Simulate.h).
int RunSimulate(const RunOptions& options);
// The component reference (app/TypeList.h).
int RunListTypes(const RunOptions& options);
// Plays headless up to the chosen time, draws that frame offscreen (no display needed) to a PNG.
int RunScreenshot(const RunOptions& options);

// The assets folder to use: --assets, else ./assets, else beside the executable's folder.
std::string ResolveAssetsDir(const std::string& requested, const std::string& executablePath);

}  // namespace app
