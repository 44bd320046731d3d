/*
 * Checks a trace writer that emits one JSON object per line, comparing the files it produces byte
 * for byte. An event takes its frame and time from the latest SetClock call, gains fields through
 * chained calls, and reaches the file at EndFrame or Close. Many tests go through the fixture's
 * Run helper, which opens, fills, closes and reads back a file; those on flushing, a killed
 * process and a disabled trace drive the object directly. The last test also routes log lines into
 * a trace through process-wide settings, which it has to undo.
 */
#include "host/Trace.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "host/Log.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder, so file names may repeat between tests.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing X characters in place, so the string must be writable,
        // and dir_ is taken from it only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "smooch-trace-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode keeps the bytes as written. A file that cannot be opened also reads as an empty
    // string, so an empty result alone does not prove that the file exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Opens a trace on `name`, runs `body`, closes it and returns the file's content.
    template <typename F>
    std::string Run(const std::string& name, F body) {
        Trace trace;
        std::string error;
        // EXPECT is used because the fatal ASSERT macros need a function returning void, and this
        // one returns a string.
        EXPECT_TRUE(trace.Open(PathOf(name), error)) << error;
        body(trace);
        // Closing before reading pushes out pending lines, so a body need not call EndFrame.
        trace.Close();
        return Read(PathOf(name));
    }

    fs::path dir_;
};

TEST_F(TraceTest, WritesOneLinePerEventWithFrameTimeAndEventFirst) {
    const std::string text = Run("a.jsonl", [](Trace& t) {
        t.SetClock(12, 0.2);
        t.Event("score").Field("value", 12);
        t.Event("start");
        t.EndFrame();
        // Floating-point values keep six significant digits, so this time is written as 0.216667.
        t.SetClock(13, 0.21666666666);
        t.Event("hit").Field("who", "Player").Field("damage", 2.5f).Field("dead", false);
        t.EndFrame();
    });
    EXPECT_EQ(text,
              "{\"frame\":12,\"t\":0.2,\"ev\":\"score\",\"value\":12}\n"
              "{\"frame\":12,\"t\":0.2,\"ev\":\"start\"}\n"
              "{\"frame\":13,\"t\":0.216667,\"ev\":\"hit\",\"who\":\"Player\",\"damage\":2.5,"
              "\"dead\":false}\n");
}

TEST_F(TraceTest, FormatsEveryFieldType) {
    const std::string text = Run("types.jsonl", [](Trace& t) {
        const std::string s = "str";
        const std::string_view sv = "view";
        // The values sit at the edges of the formatting: integers wider than 32 bits keep every
        // digit, 12.0 loses its fraction, 123456789.0 is rounded to 1.23457e+08, negative zero
        // keeps its sign, and a null C string becomes an empty one.
        t.Event("types")
            .Field("b", true)
            .Field("i", -7)
            .Field("i64", int64_t{-9000000000})
            .Field("f", 0.2f)
            .Field("d", 12.0)
            .Field("small", 1e-7)
            .Field("big", 123456789.0)
            .Field("neg0", -0.0)
            .Field("sv", sv)
            .Field("cs", "chars")
            .Field("nullcs", static_cast<const char*>(nullptr))
            .Field("s", s)
            .Field("u", 4000000000u)
            .Field("size", size_t{18446744073709551615u})
            .Field("ll", -5LL)
            .Field("sh", static_cast<short>(3));
        // JSON has no notation for NaN or infinity, so all three become null and the line stays
        // parseable.
        t.Event("nonfinite")
            .Field("nan", std::nan(""))
            .Field("inf", std::numeric_limits<double>::infinity())
            .Field("ninf", -std::numeric_limits<float>::infinity());
    });
    EXPECT_EQ(text,
              "{\"frame\":0,\"t\":0,\"ev\":\"types\",\"b\":true,\"i\":-7,\"i64\":-9000000000,"
              "\"f\":0.2,\"d\":12,\"small\":1e-07,\"big\":1.23457e+08,\"neg0\":-0,\"sv\":\"view\","
              "\"cs\":\"chars\",\"nullcs\":\"\",\"s\":\"str\",\"u\":4000000000,"
              "\"size\":18446744073709551615,\"ll\":-5,\"sh\":3}\n"
              "{\"frame\":0,\"t\":0,\"ev\":\"nonfinite\",\"nan\":null,\"inf\":null,"
              "\"ninf\":null}\n");
}

TEST_F(TraceTest, EscapesStrings) {
    const std::string text = Run("esc.jsonl", [](Trace& t) {
        t.Event("e\"v").Field("k\\", std::string_view("q\"b\\n\nt\tc\x01\x1f\x7f end"));
        t.Event("utf8").Field("ok", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")
            .Field("bad", "a\xff" "b\xc3" "c\xed\xa0\x80" "d\xc0\xaf");
        // The explicit length of 3 carries the embedded NUL; a plain C string would end after "a".
        t.Event("nul").Field("z", std::string_view("a\0b", 3));
    });
    EXPECT_EQ(text,
              "{\"frame\":0,\"t\":0,\"ev\":\"e\\\"v\",\"k\\\\\":"
              "\"q\\\"b\\\\n\\u000at\\u0009c\\u0001\\u001f\x7f end\"}\n"
              "{\"frame\":0,\"t\":0,\"ev\":\"utf8\",\"ok\":\"caf\xc3\xa9 \xe2\x82\xac "
              "\xf0\x9f\x98\x80\",\"bad\":\"a\\ufffdb\\ufffdc\\ufffd\\ufffd\\ufffdd\\ufffd"
              "\\ufffd\"}\n"
              "{\"frame\":0,\"t\":0,\"ev\":\"nul\",\"z\":\"a\\u0000b\"}\n");
}

TEST_F(TraceTest, DisabledTraceDoesNothing) {
    Trace t;
    EXPECT_FALSE(t.Enabled());
    t.SetClock(3, 1.0);
    t.Event("x").Field("a", 1).Field("b", "two").Field("c", 3.0);
    t.EndFrame();
    t.Close();
    EXPECT_FALSE(t.Enabled());

    std::string error;
    // Open does not create missing parent folders. It fails, names the path in the error and
    // leaves the trace disabled.
    const std::string bad = PathOf("missing-folder/trace.jsonl");
    EXPECT_FALSE(t.Open(bad, error));
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    EXPECT_FALSE(t.Enabled());
    t.Event("x").Field("a", 1);
    EXPECT_FALSE(fs::exists(bad));
}

TEST_F(TraceTest, SameCallsGiveByteIdenticalFiles) {
    auto body = [](Trace& t) {
        for (int frame = 1; frame <= 50; ++frame) {
            t.SetClock(frame, frame / 60.0);
            t.Event("tick").Field("n", frame).Field("x", static_cast<float>(frame) * 0.1f).Field("s", "abc");
            t.EndFrame();
        }
    };
    const std::string a = Run("one.jsonl", body);
    const std::string b = Run("two.jsonl", body);
    // Without this check, two runs that both wrote nothing would compare equal and pass.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(TraceTest, EndFrameHandsLinesToTheOs) {
    Trace t;
    std::string error;
    const std::string path = PathOf("flush.jsonl");
    ASSERT_TRUE(t.Open(path, error)) << error;
    t.SetClock(1, 0.5);
    t.Event("a");
    EXPECT_EQ(Read(path), "");  // still buffered in the frame
    t.EndFrame();
    // The trace is still open here, so the line got out through EndFrame and not through Close.
    EXPECT_EQ(Read(path), "{\"frame\":1,\"t\":0.5,\"ev\":\"a\"}\n");
    t.Close();
}

TEST_F(TraceTest, KilledProcessLosesOnlyTheCurrentFrame) {
    const std::string path = PathOf("killed.jsonl");
    // The writer runs in a child process so that SIGKILL can end it with no destructor or
    // exit-time flush; the parent then reads what survived.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Trace t;
        std::string error;
        // _exit leaves the child without returning into the test runner. An ordinary exit also
        // fails the parent's WIFSIGNALED check.
        if (!t.Open(path, error)) ::_exit(2);
        for (int frame = 1; frame <= 3; ++frame) {
            t.SetClock(frame, frame);
            t.Event("f").Field("n", frame);
            t.EndFrame();
        }
        // Frame 4 never reaches EndFrame, so its line exists only in the child's memory and dies
        // with it.
        t.SetClock(4, 4.0);
        t.Event("lost");
        ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Read(path),
              "{\"frame\":1,\"t\":1,\"ev\":\"f\",\"n\":1}\n"
              "{\"frame\":2,\"t\":2,\"ev\":\"f\",\"n\":2}\n"
              "{\"frame\":3,\"t\":3,\"ev\":\"f\",\"n\":3}\n");
}

TEST_F(TraceTest, OpenTruncatesAndCloseDisables) {
    const std::string path = PathOf("again.jsonl");
    Run("again.jsonl", [](Trace& t) { t.Event("first").Field("n", 1); });
    const std::string text = Run("again.jsonl", [](Trace& t) {
        t.Event("second");
        t.Close();
        // The body closes the trace itself and Run closes it again, so a second Close has to be
        // harmless.
        EXPECT_FALSE(t.Enabled());
        t.Event("after-close");
    });
    EXPECT_EQ(text, "{\"frame\":0,\"t\":0,\"ev\":\"second\"}\n");
}

TEST_F(TraceTest, NestedEventsKeepTheirOwnLines) {
    const std::string text = Run("nested.jsonl", [](Trace& t) {
        auto inner = [&t]() {
            t.Event("inner").Field("k", 1);
            return 2;
        };
        // inner() runs while the outer event is already open and holds "a". The inner line is
        // completed first and so comes first in the file, and neither event may leak fields into
        // the other.
        t.Event("outer").Field("a", 1).Field("b", inner());
    });
    EXPECT_EQ(text,
              "{\"frame\":0,\"t\":0,\"ev\":\"inner\",\"k\":1}\n"
              "{\"frame\":0,\"t\":0,\"ev\":\"outer\",\"a\":1,\"b\":2}\n");
}

TEST_F(TraceTest, NumbersIgnoreTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const std::string text = Run("locale.jsonl", [](Trace& t) { t.Event("x").Field("v", 2.5); });
    // The locale is process-wide, so it is restored before the check and cannot affect later
    // tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "{\"frame\":0,\"t\":0,\"ev\":\"x\",\"v\":2.5}\n");
}

TEST_F(TraceTest, LogLinesAreCopiedIntoTheTrace) {
    const std::string text = Run("log.jsonl", [](Trace& t) {
        SetLogQuiet(true);
        LogLine("before trace");  // not traced: no trace set yet
        SetLogTrace(&t);
        t.SetClock(5, 0.25);
        LogLine("hello \"world\"");
        // The trace is local to Run, so the logger must drop its pointer before Run returns.
        SetLogTrace(nullptr);
        LogLine("after");
        SetLogQuiet(false);
    });
    EXPECT_EQ(text, "{\"frame\":5,\"t\":0.25,\"ev\":\"log\",\"text\":\"hello \\\"world\\\"\"}\n");
}

}  // namespace
}  // namespace host
