// The SDK stand-ins: analytics trace and log lines, social initialisation (success and failure)
// and the hide callback driven by the platform's visibility, per engine.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Trace.h"
#include "host/platform/LocalSocialSdk.h"
#include "host/platform/Sdks.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing trace shows up in the checks
// as zero events, not as an error here.
std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Lines of the trace file that carry event `ev`, from the event name on.
std::vector<std::string> Events(const fs::path& trace, const std::string& ev) {
    std::vector<std::string> out;
    std::istringstream lines(Read(trace));
    // The closing quote is part of the key, so asking for "log" does not match an event whose name
    // merely starts with those letters.
    const std::string key = "\"ev\":\"" + ev + "\"";
    for (std::string line; std::getline(lines, line);)
        if (const size_t at = line.find(key); at != std::string::npos) out.push_back(line.substr(at));
    return out;
}

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetLogQuiet(true);
        ::unsetenv("SMOOCH_SOCIAL_SDK_FAIL");
        // mkdtemp replaces the six X characters in place, so the path has to be a mutable string
        // and holds the real folder name afterwards.
        std::string tmpl = (fs::temp_directory_path() / "smooch-sdk-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        ::unsetenv("SMOOCH_SOCIAL_SDK_FAIL");
        // With an error code remove_all reports a failed cleanup there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
};

TEST_F(SdkTest, AnalyticsWritesTraceEventsAndLogLinesAfterInitialize) {
    const fs::path trace = dir_ / "trace.jsonl";
    {
        // The engine lives in an inner scope and is gone before the files are read, so the checks
        // do not depend on when it writes its output out.
        host::EngineConfig config;
        config.dataDir = (dir_ / "data").string();
        host::Engine engine(config);
        std::string error;
        // The trace is opened before the SDK is first used, because the log line about the early
        // event has to land in it.
        ASSERT_TRUE(engine.GetTrace().Open(trace.string(), error)) << error;
        host::AnalyticsSdk& analytics = host::Sdks(engine).Analytics();
        // Sent before Initialize, so it must appear neither as an analytics event nor in
        // analytics.log.
        analytics.ProgressionEvent(host::ProgressionStatus::Start, "too early");
        analytics.Initialize();
        analytics.ProgressionEvent(host::ProgressionStatus::Start, "Level 2");
        engine.Frame(1.0f / 60);
        // Starting a second time must be harmless: the "Level 2" line written before it is still
        // expected in the file, once.
        analytics.Initialize();
        analytics.ProgressionEvent(host::ProgressionStatus::Complete, "0");
        EXPECT_EQ(&host::Sdks(engine).Analytics(), &analytics) << "one SDK per engine";
    }
    EXPECT_EQ(Events(trace, "analytics"),
              (std::vector<std::string>{R"("ev":"analytics","status":"start","progression":"Level 2"})",
                                        R"("ev":"analytics","status":"complete","progression":"0"})"}));
    EXPECT_EQ(Read(dir_ / "data" / "analytics.log"), "start\tLevel 2\ncomplete\t0\n");
    ASSERT_EQ(Events(trace, "log").size(), 1u) << "the early event is dropped with one log line";
}

TEST_F(SdkTest, AnalyticsWithoutADataFolderOnlyTraces) {
    const fs::path trace = dir_ / "trace.jsonl";
    {
        // Without a config there is no folder for analytics.log; the event must still reach the
        // trace, and no log line may complain about the file.
        host::Engine engine;
        std::string error;
        ASSERT_TRUE(engine.GetTrace().Open(trace.string(), error)) << error;
        host::AnalyticsSdk& analytics = host::Sdks(engine).Analytics();
        analytics.Initialize();
        analytics.ProgressionEvent(host::ProgressionStatus::Start, "Level 1");
    }
    EXPECT_EQ(Events(trace, "analytics").size(), 1u);
    EXPECT_TRUE(Events(trace, "log").empty()) << "no attempt at a file";
}

// One setting of the environment variable and whether initialisation should then succeed. "0"
// counts as not asking for a failure, so the variable merely being present is not enough.
struct InitCase {
    const char* failSetting;  // null: unset
    bool ok;
};

TEST_F(SdkTest, SocialInitAnswersOnTheNextFrameAndFailsOnlyWhenAskedTo) {
    const InitCase cases[] = {{nullptr, true}, {"0", true}, {"1", false}};
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.failSetting ? c.failSetting : "unset");
        // Set before the engine exists, so the value is in place whenever the SDK reads it. The
        // final 1 overwrites what the previous case left.
        if (c.failSetting) ::setenv("SMOOCH_SOCIAL_SDK_FAIL", c.failSetting, 1);
        else ::unsetenv("SMOOCH_SOCIAL_SDK_FAIL");
        host::Engine engine;
        host::SocialSdk& social = host::Sdks(engine).Social();
        std::vector<std::string> calls;
        // Both callbacks write to one list, which fixes their order and number. The init callback
        // asks IsInitialized itself, so the flag must be up to date by the time it runs; a failure
        // calls it too, with the flag still false.
        social.Init([&] { calls.push_back(social.IsInitialized() ? "init ok" : "init failed"); },
                    [&](bool shown) { calls.push_back(shown ? "shown" : "hidden"); });
        EXPECT_TRUE(calls.empty()) << "answers later, not inside Init";
        EXPECT_FALSE(social.IsInitialized());
        engine.Frame(1.0f / 60);
        // A second frame would expose an answer given twice, since the list must hold exactly one
        // entry.
        engine.Frame(1.0f / 60);
        EXPECT_EQ(calls, (std::vector<std::string>{c.ok ? "init ok" : "init failed"}));
        EXPECT_EQ(social.IsInitialized(), c.ok);

        calls.clear();
        engine.NotifyVisibility(false);
        engine.NotifyVisibility(true);
        if (c.ok) EXPECT_EQ(calls, (std::vector<std::string>{"hidden", "shown"}));
        else EXPECT_TRUE(calls.empty()) << "a failed SDK never hides the game";

        social.ActivateApp();
        // ActivateApp before a successful start is ignored, so the count stays 0 in the failing
        // case.
        EXPECT_EQ(static_cast<host::LocalSocialSdk&>(social).ActivationCount(), c.ok ? 1 : 0);
    }
}

TEST_F(SdkTest, TheLatestInitsHideCallbackIsTheOneCalled) {
    host::Engine engine;
    host::SocialSdk& social = host::Sdks(engine).Social();
    std::vector<std::string> calls;
    social.Init({}, [&](bool shown) { calls.push_back(std::string("first ") + (shown ? "shown" : "hidden")); });
    engine.Frame(1.0f / 60);
    // A reloaded scene starts the SDK again with its own callbacks.
    social.Init({}, [&](bool shown) { calls.push_back(std::string("second ") + (shown ? "shown" : "hidden")); });
    engine.Frame(1.0f / 60);
    engine.NotifyVisibility(false);
    // One entry proves both that the second callback replaced the first and that the first is not
    // called alongside it.
    EXPECT_EQ(calls, (std::vector<std::string>{"second hidden"}));
}

TEST_F(SdkTest, AReplacedOrVanishedSdkCallsNothingAndANewEngineStartsFresh) {
    // Held by pointer so the engine can be destroyed in mid-test while the counter its callbacks
    // refer to lives on.
    auto engine = std::make_unique<host::Engine>();
    int calls = 0;
    // Both callbacks raise the same counter, so a stray call of either kind changes the total.
    host::Sdks(*engine).Social().Init([&] { ++calls; }, [&](bool) { ++calls; });
    engine->Frame(1.0f / 60);
    ASSERT_EQ(calls, 1);
    // Replaced by another implementation: the stand-in's listener stays quiet.
    class Quiet : public host::SocialSdk {
    public:
        bool IsInitialized() const override { return false; }
        void ActivateApp() override {}
        void Init(InitCallback, HideCallback) override {}
    };
    host::Sdks(*engine).SetSocial(std::make_unique<Quiet>());
    engine->NotifyVisibility(false);
    EXPECT_EQ(calls, 1);

    // Pending at teardown: never answered.
    host::Sdks(*engine).SetSocial(nullptr);
    host::Sdks(*engine).Social().Init([&] { ++calls; }, {});
    engine.reset();
    EXPECT_EQ(calls, 1);

    engine = std::make_unique<host::Engine>();
    EXPECT_FALSE(host::Sdks(*engine).Social().IsInitialized());
    // The activation count belongs to the engine's own SDK, so a new engine starts at 0 whatever
    // happened in the one before.
    EXPECT_EQ(dynamic_cast<host::LocalSocialSdk*>(&host::Sdks(*engine).Social())->ActivationCount(), 0);
}

}  // namespace
