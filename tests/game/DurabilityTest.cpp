// The game itself, killed with SIGKILL at random moments around the save of the level counter:
// each run starts from stored Level n and moves on once (NextGame), so afterwards the store must
// read soundly and hold n or n + 1.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "host/Prefs.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

pid_t StartGame(const fs::path& dir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string data = (dir / "data").string(), input = (dir / "input.txt").string();
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(SMOOCH_BINARY, SMOOCH_BINARY, "--headless", "--assets", SMOOCH_ASSETS_DIR, "--data-dir", data.c_str(),
                "--input", input.c_str(), "--seconds", "0.2", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

TEST(DurabilityTest, KilledWhileSavingTheStoreHoldsTheOldOrTheNewLevel) {
    const fs::path dir = fs::temp_directory_path() / ("smooch-durability-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "input.txt") << "0.05 call GameManager NextGame\n";
    std::ofstream(dir / "data/prefs.json") << "{\"Level\": 0, \"Music\": 1}\n";

    // Whole runs show how long a run lasts; kills then land anywhere in it. The longest of a few
    // is taken, with a margin past it, as a loaded machine starts some runs later than others
    // (a kill after the run has ended finds the level saved).
    int status = 0;
    std::chrono::steady_clock::duration runTime{};
    int n = 0;
    for (; n < 3; ++n) {
        const auto begin = std::chrono::steady_clock::now();
        const pid_t whole = StartGame(dir);
        ASSERT_EQ(::waitpid(whole, &status, 0), whole);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        runTime = std::max(runTime, std::chrono::steady_clock::now() - begin);
    }
    const long long window = std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() * 5 / 4;

    std::mt19937 rng(7);
    int killedBeforeSave = 0, killedAfterSave = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::uniform_int_distribution<long long> at(0, window);
        const pid_t pid = StartGame(dir);
        std::this_thread::sleep_for(std::chrono::microseconds(at(rng)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        std::ifstream in(dir / "data/prefs.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const host::Prefs::Contents store = host::Prefs::Parse(text.str());
        ASSERT_TRUE(store.damage.empty()) << store.damage.front() << "\n" << text.str();
        ASSERT_TRUE(store.values.count("Level")) << text.str();
        const int level = store.values.at("Level");
        ASSERT_TRUE(level == n || level == n + 1) << "stored " << level << " after starting from " << n;
        EXPECT_EQ(store.values.at("Music"), 1);
        (level == n ? killedBeforeSave : killedAfterSave)++;
        n = level;
    }
    // Both outcomes happened, so the kills did span the save.
    EXPECT_GT(killedBeforeSave, 0);
    EXPECT_GT(killedAfterSave, 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gametest
