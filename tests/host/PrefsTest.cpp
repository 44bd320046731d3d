#include "host/Prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/Log.h"
#include "host/SafeRead.h"
#include "host/Trace.h"

namespace host {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Sets an environment variable for the scope and restores the old value (or its absence).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "smooch-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        dir_ = (root_ / "data" / "smooch").string();
        SetLogQuiet(true);
    }
    void TearDown() override {
        SetLogTrace(nullptr);
        SetLogQuiet(false);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Opens a trace that captures log lines; returns its path.
    std::string CaptureLog(Trace& trace) {
        const std::string path = (root_ / "log.jsonl").string();
        std::string error;
        EXPECT_TRUE(trace.Open(path, error)) << error;
        SetLogTrace(&trace);
        return path;
    }
    static int CountLines(const std::string& text, const std::string& needle) {
        int n = 0;
        for (size_t pos = text.find(needle); pos != std::string::npos;
             pos = text.find(needle, pos + 1))
            ++n;
        return n;
    }

    fs::path root_;
    std::string dir_;
};

TEST_F(PrefsTest, RoundTripAcrossTwoObjects) {
    std::string error;
    {
        Prefs p;
        ASSERT_TRUE(p.Open(dir_, error)) << error;  // creates the folder and its parents
        EXPECT_TRUE(p.IsOpen());
        EXPECT_TRUE(fs::is_directory(dir_));
        EXPECT_FALSE(p.HasKey("Level"));
        p.SetInt("Level", 3);
        p.SetInt("HighScore", 123456);
        p.SetInt("Negative", -42);
        p.SetInt("Level", 4);
        p.SetInt("name with \"quotes\"", 1);
        EXPECT_EQ(p.GetInt("Level"), 4);
    }
    EXPECT_FALSE(fs::exists(fs::path(dir_) / "prefs.json.tmp"));
    Prefs q;
    ASSERT_TRUE(q.Open(dir_, error)) << error;
    EXPECT_EQ(q.GetInt("Level"), 4);
    EXPECT_EQ(q.GetInt("HighScore"), 123456);
    EXPECT_EQ(q.GetInt("Negative"), -42);
    EXPECT_EQ(q.GetInt("name with \"quotes\""), 1);
    EXPECT_TRUE(q.HasKey("Level"));
    EXPECT_FALSE(q.HasKey("Missing"));
}

TEST_F(PrefsTest, MissingKeysGiveTheDefault) {
    Prefs p;
    EXPECT_EQ(p.GetInt("Nothing"), 0);
    EXPECT_EQ(p.GetInt("Nothing", 7), 7);
    EXPECT_FALSE(p.HasKey("Nothing"));
    p.SetInt("Zero", 0);
    EXPECT_TRUE(p.HasKey("Zero"));
    EXPECT_EQ(p.GetInt("Zero", 7), 0);
}

TEST_F(PrefsTest, NeverOpenedWorksInMemoryOnly) {
    Prefs p;
    EXPECT_FALSE(p.IsOpen());
    p.SetInt("Level", 9);
    EXPECT_EQ(p.GetInt("Level"), 9);
    EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(PrefsTest, DefaultDataDirFollowsXdgThenHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(Prefs::DefaultDataDir(), "/xdg/data/smooch");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(Prefs::DefaultDataDir(), "/home/someone/.local/share/smooch");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/other");
        EXPECT_EQ(Prefs::DefaultDataDir(), "/home/other/.local/share/smooch");
    }
}

// Damage costs only what it touches: readable entries survive, the damaged bytes are copied
// aside and the file is rewritten, so the next start meets a sound store and logs nothing.
TEST_F(PrefsTest, DamagedFileKeepsWhatCanBeReadAndIsReportedOnce) {
    struct Case {
        std::string text;
        const char* what;    // expected in the log line (as JSON-escaped in the trace)
        int level;           // -1: the Level entry is lost
        bool otherSurvives;  // "Other": 5 is in the text and must be read
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {"{\"Other\": 5, \"Level\": 3,", "ends before its closing }", 3, true},
        {"", "empty", -1, false},
        {"[1, 2]", "not a JSON object", -1, false},
        {"{\"Level\": 2.5, \"Other\": 5}", "Level\\\" is not an integer", -1, true},
        {"{\"Level\": true, \"Other\": 5}", "Level\\\" is not an integer", -1, true},
        {"{\"Level\": 9999999999, \"Other\": 5}", "Level\\\" is out of the int range", -1, true},
        {"{\"Level\": 1e400, \"Other\": 5}", "Level\\\" is unreadable", -1, true},
        {"{\"Other\": 5, \"Level\": " + deep + "}", "Level\\\" is unreadable", -1, true},
        {"{\"Level\": 4, \"Other\": 5, \"Level\": 6}", "duplicate key \\\"Level\\\"", 4, true},
        {"{\"Other\": 5, \"Level\": 7} trailing", "text after its closing }", 7, true},
        {"{\"Other\": 5 \"Level\": 7}", "expected , or }", -1, true},
        {"{\"Other\": 5, \"Level\": [1, 2}", "Level\\\" is unreadable", -1, true},
        {"{\"Other\": 5, \"Level\": [1, 2", "Level\\\" is cut short", -1, true},
        {std::string(kMaxStoreBytes + 1, ' '), "larger than the limit", -1, false},
    };
    fs::create_directories(dir_);
    const fs::path file = fs::path(dir_) / "prefs.json";
    const fs::path aside = fs::path(dir_) / "prefs.json.corrupt";
    WriteFile(aside, "an older copy");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        WriteFile(file, c.text);
        Trace trace;
        const std::string logPath = CaptureLog(trace);
        Prefs p;
        std::string error;
        ASSERT_TRUE(p.Open(dir_, error)) << error;
        trace.Close();
        SetLogTrace(nullptr);

        EXPECT_EQ(p.GetInt("Level", -1), c.level);
        EXPECT_EQ(p.GetInt("Other", -1), c.otherSurvives ? 5 : -1);
        const std::string log = ReadFile(logPath);
        EXPECT_EQ(CountLines(log, "\"ev\":\"log\""), 1) << log;
        EXPECT_NE(log.find(file.string()), std::string::npos) << log;
        EXPECT_NE(log.find(c.what), std::string::npos) << log;
        EXPECT_LT(log.size(), 600u) << log;
        if (c.text.size() <= kMaxStoreBytes) {
            EXPECT_EQ(ReadFile(aside), c.text);  // the older copy was replaced
        }

        // Rewritten with what was read: the next start is quiet and reads the same.
        Trace again;
        const std::string againPath = CaptureLog(again);
        Prefs q;
        ASSERT_TRUE(q.Open(dir_, error)) << error;
        again.Close();
        SetLogTrace(nullptr);
        EXPECT_EQ(ReadFile(againPath), "");
        EXPECT_EQ(q.GetInt("Level", -1), c.level);
        p.SetInt("Level", 1);
        ASSERT_TRUE(q.Open(dir_, error)) << error;
        EXPECT_EQ(q.GetInt("Level"), 1);
    }
}

// Entries a newer version may write (not numbers) are kept through every save but never read.
TEST_F(PrefsTest, UnknownEntriesAreKeptAndIgnored) {
    fs::create_directories(dir_);
    const fs::path file = fs::path(dir_) / "prefs.json";
    WriteFile(file, "\xEF\xBB\xBF{\"Level\": 3, \"name\": \"Ann\", \"skins\": {\"hat\": [1, 2]}}");
    Trace trace;
    const std::string logPath = CaptureLog(trace);
    Prefs p;
    std::string error;
    ASSERT_TRUE(p.Open(dir_, error)) << error;
    trace.Close();
    SetLogTrace(nullptr);
    EXPECT_EQ(ReadFile(logPath), "");
    EXPECT_EQ(p.GetInt("Level"), 3);
    EXPECT_FALSE(p.HasKey("name"));
    p.SetInt("Level", 4);
    const std::string saved = ReadFile(file);
    EXPECT_NE(saved.find("\"name\": \"Ann\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"skins\": {\"hat\":[1,2]}"), std::string::npos) << saved;
    p.SetInt("name", 9);  // setting a kept key replaces it
    Prefs q;
    ASSERT_TRUE(q.Open(dir_, error)) << error;
    EXPECT_EQ(q.GetInt("Level"), 4);
    EXPECT_EQ(q.GetInt("name"), 9);
}

// Something that is not a file in the store's place is moved aside; play starts empty and saves.
TEST_F(PrefsTest, NonFileInTheStoresPlaceIsMovedAside) {
    fs::create_directories(dir_);
    const fs::path file = fs::path(dir_) / "prefs.json";
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    Prefs p;
    std::string error;
    ASSERT_TRUE(p.Open(dir_, error)) << error;  // did not block on the FIFO
    EXPECT_FALSE(p.HasKey("Level"));
    p.SetInt("Level", 2);
    Prefs q;
    ASSERT_TRUE(q.Open(dir_, error)) << error;
    EXPECT_EQ(q.GetInt("Level"), 2);
}

TEST_F(PrefsTest, OpenFailsWhenTheFolderCannotBeMade) {
    const fs::path blocker = root_ / "file";
    WriteFile(blocker, "x");
    Prefs p;
    std::string error;
    EXPECT_FALSE(p.Open((blocker / "sub").string(), error));
    EXPECT_NE(error.find((blocker / "sub").string()), std::string::npos) << error;
    EXPECT_FALSE(p.IsOpen());
    p.SetInt("Level", 2);  // in memory only
    EXPECT_EQ(p.GetInt("Level"), 2);
}

TEST_F(PrefsTest, WriteFailureIsReportedAndMemoryKept) {
    Prefs p;
    std::string error;
    ASSERT_TRUE(p.Open(dir_, error)) << error;
    p.SetInt("Level", 1);
    // A folder in the temp file's place blocks the next save (permissions would not stop root).
    fs::create_directory(fs::path(dir_) / "prefs.json.tmp");
    Trace trace;
    const std::string logPath = CaptureLog(trace);
    p.SetInt("Level", 2);
    trace.Close();
    SetLogTrace(nullptr);
    EXPECT_EQ(p.GetInt("Level"), 2);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(CountLines(log, "\"ev\":\"log\""), 1) << log;
    EXPECT_NE(log.find("cannot save"), std::string::npos) << log;

    Prefs q;
    ASSERT_TRUE(q.Open(dir_, error)) << error;
    EXPECT_EQ(q.GetInt("Level"), 1);  // the old value survived

    // Once writing works again, even setting the same value saves the store.
    fs::remove(fs::path(dir_) / "prefs.json.tmp");
    p.SetInt("Level", 2);
    ASSERT_TRUE(q.Open(dir_, error)) << error;
    EXPECT_EQ(q.GetInt("Level"), 2);
}

TEST_F(PrefsTest, SetIntIsTraced) {
    Trace trace;
    const std::string path = (root_ / "prefs.jsonl").string();
    std::string error;
    ASSERT_TRUE(trace.Open(path, error)) << error;
    trace.SetClock(3, 0.05);
    Prefs p;
    p.SetTrace(&trace);
    p.SetInt("Level", 5);
    p.SetInt("Level", 5);
    trace.Close();
    EXPECT_EQ(ReadFile(path),
              "{\"frame\":3,\"t\":0.05,\"ev\":\"prefs\",\"key\":\"Level\",\"value\":5}\n"
              "{\"frame\":3,\"t\":0.05,\"ev\":\"prefs\",\"key\":\"Level\",\"value\":5}\n");
}

// A child rewrites the store as fast as it can and is SIGKILLed at a random moment; the store
// on disk must always open cleanly with the last value the child finished writing or the one it
// was writing.
TEST_F(PrefsTest, KillDuringSaveLeavesOldOrNewValue) {
    std::string error;
    {
        Prefs seed;
        ASSERT_TRUE(seed.Open(dir_, error)) << error;
        seed.SetInt("Level", 0);
        seed.SetInt("Other", 77);
    }
    int last = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int start = last + 1;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Prefs p;
            std::string e;
            if (!p.Open(dir_, e)) ::_exit(2);
            for (int i = start;; ++i) {
                p.SetInt("Level", i);
                // Report each finished write (blocks harmlessly if the parent never reads).
                if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
            }
        }
        ::close(fds[1]);
        // Wait until the child is in its loop (its first write is done), then kill it at some
        // moment 0..3 ms later.
        int finished = last;  // last value the child reported as written
        int v;
        const bool started = ::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);
        if (started) finished = v;
        const timespec pause{0, (round % 4) * 1000000L + 100000L * round};
        ::nanosleep(&pause, nullptr);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) finished = v;
        ::close(fds[0]);

        Trace trace;
        const std::string logPath = CaptureLog(trace);
        Prefs p;
        ASSERT_TRUE(p.Open(dir_, error)) << error;
        trace.Close();
        SetLogTrace(nullptr);
        EXPECT_EQ(ReadFile(logPath), "");  // nothing was reported corrupt
        EXPECT_FALSE(fs::exists(fs::path(dir_) / "prefs.json.corrupt"));
        const int got = p.GetInt("Level", -1);
        EXPECT_TRUE(got == finished || got == finished + 1)
            << "read " << got << ", child finished " << finished;
        EXPECT_GE(got, last);
        EXPECT_EQ(p.GetInt("Other"), 77);
        last = got;
    }
}

}  // namespace
}  // namespace host
