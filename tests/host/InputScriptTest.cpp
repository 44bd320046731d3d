/*
 * Checks the script text that feeds timed input into the host, from raw lines to events handed out
 * frame by frame. ParseInputScript turns text into InputEvent records, LoadInputScript does the
 * same for a file, and InputScriptPlayer then owns the events and releases them as time passes.
 * Parsing and loading return a bool and write to two caller-owned outputs, the event list and an
 * error text that starts with the file name. Tables of cases cover single lines, while the player
 * test depends on the order of its calls, because each call to Due moves the player on.
 */
#include "host/InputScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace host {
namespace {

namespace fs = std::filesystem;

struct GoodLine {
    const char* text;
    double time;
    const char* action;
    std::vector<std::string> args;
    // Expected position after parsing. Lines that give no coordinates, whether "2 up" or "8 hide",
    // expect 360, 640.
    float x, y;
};

TEST(InputScriptTest, ParsesGoodLines) {
    const GoodLine cases[] = {
        {"0 down", 0.0, "down", {}, 360.0f, 640.0f},
        {"0.5 down 100 200", 0.5, "down", {"100", "200"}, 100.0f, 200.0f},
        {"1.25\tup\t-3.5\t1e2", 1.25, "up", {"-3.5", "1e2"}, -3.5f, 100.0f},
        {"2 up", 2.0, "up", {}, 360.0f, 640.0f},
        {"  3   move   720 1280  ", 3.0, "move", {"720", "1280"}, 720.0f, 1280.0f},
        {"4 key-down Space", 4.0, "key-down", {"Space"}, 360.0f, 640.0f},
        {"4 key-up Left", 4.0, "key-up", {"Left"}, 360.0f, 640.0f},
        {"5 key-down Left Shift", 5.0, "key-down", {"Left Shift"}, 360.0f, 640.0f},
        {"5 key-down   Left \t Shift  # comment", 5.0, "key-down", {"Left Shift"}, 360, 640},
        {"5 key-up escape", 5.0, "key-up", {"escape"}, 360.0f, 640.0f},
        {"5 key-down A", 5.0, "key-down", {"A"}, 360.0f, 640.0f},
        {"6 click PlayButton", 6.0, "click", {"PlayButton"}, 360.0f, 640.0f},
        {"6 click Main Menu/Play", 6.0, "click", {"Main Menu/Play"}, 360.0f, 640.0f},
        {"7 call Player Jump", 7.0, "call", {"Player", "Jump"}, 360.0f, 640.0f},
        {"7 call Player Jump 2", 7.0, "call", {"Player", "Jump", "2"}, 360.0f, 640.0f},
        {"8 hide", 8.0, "hide", {}, 360.0f, 640.0f},
        {"8 show#comment", 8.0, "show", {}, 360.0f, 640.0f},
        {"9 quit\r", 9.0, "quit", {}, 360.0f, 640.0f},
        {".5 quit", 0.5, "quit", {}, 360.0f, 640.0f},
        {"10. quit", 10.0, "quit", {}, 360.0f, 640.0f},
        {"1e1 quit", 10.0, "quit", {}, 360.0f, 640.0f},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<InputEvent> events;
        std::string error;
        // ASSERT returns from the whole test, so the cases after a failing one do not run;
        // SCOPED_TRACE names the line that stopped it.
        ASSERT_TRUE(ParseInputScript(c.text, "input.txt", events, error)) << error;
        ASSERT_EQ(events.size(), 1u);
        const InputEvent& e = events[0];
        // Exact comparison works because the times in the table, such as 0.5 and 1.25, have exact
        // binary values.
        EXPECT_EQ(e.time, c.time);
        EXPECT_EQ(e.action, c.action);
        // Arguments stay as text even where they also set the position: "-3.5" and "1e2" are kept
        // while x and y become -3.5 and 100. A key name is one argument with its inner blanks
        // reduced to one space, so "Left \t Shift" gives "Left Shift".
        EXPECT_EQ(e.args, c.args);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(e.line, 1);
    }
}

TEST(InputScriptTest, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    const char* script =
        "# a headless run\n"
        "\n"
        "   \t \n"
        "0.5 down 10 20   # press\n"
        "0.5 up\n"
        "#1 quit\n"
        "2 quit";  // no final newline
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(script, "input.txt", events, error)) << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].line, 4);
    EXPECT_EQ(events[1].line, 5);
    EXPECT_EQ(events[2].line, 7);
    EXPECT_EQ(events[2].action, "quit");

    // The list still holds three events here, so an empty result shows that parsing replaces old
    // contents instead of adding to them. An empty script counts as a success.
    ASSERT_TRUE(ParseInputScript("", "input.txt", events, error)) << error;
    EXPECT_TRUE(events.empty());
}

struct BadLine {
    const char* script;
    int line;
    const char* message;  // expected after "input.txt:LINE: "
};

TEST(InputScriptTest, ReportsBadLinesWithFileAndLine) {
    const BadLine cases[] = {
        {"1 jump", 1, "unknown action \"jump\""},
        {"0 down\n\n# c\n1 up\n2 jump", 5, "unknown action \"jump\""},
        {"x down", 1, "bad time \"x\""},
        {"1s down", 1, "bad time \"1s\""},
        {"inf down", 1, "bad time \"inf\""},
        {"nan down", 1, "bad time \"nan\""},
        {"0x10 down", 1, "bad time \"0x10\""},
        {"+1 down", 1, "bad time \"+1\""},
        {"1e down", 1, "bad time \"1e\""},
        {". down", 1, "bad time \".\""},
        {"-1 down", 1, "time -1 is negative"},
        {"3", 1, "missing action"},
        {"2 down\n1 up", 2, "time 1 is earlier than 2 on line 1"},
        {"0 down 100", 1, "down takes X Y or nothing, got 1 argument"},
        {"0 up 1 2 3", 1, "up takes X Y or nothing, got 3 arguments"},
        {"0 down a 2", 1, "down: bad X \"a\""},
        {"0 down 1 b", 1, "down: bad Y \"b\""},
        {"0 move", 1, "move takes X Y, got 0 arguments"},
        {"0 move 1", 1, "move takes X Y, got 1 argument"},
        {"0 move 1 2 3", 1, "move takes X Y, got 3 arguments"},
        {"0 move 1 nan", 1, "move: bad Y \"nan\""},
        {"0 key-down", 1, "key-down needs a key name"},
        {"0 key-up # Space", 1, "key-up needs a key name"},
        {"0 key-down NoSuchKey", 1, "key-down: unknown key name \"NoSuchKey\""},
        {"0 key-up Space Bar", 1, "key-up: unknown key name \"Space Bar\""},
        {"0 click", 1, "click needs a UI object name"},
        {"0 call", 1, "call takes OBJECT OPERATION [ARG], got 0 arguments"},
        {"0 call Player", 1, "call takes OBJECT OPERATION [ARG], got 1 argument"},
        {"0 call Player Jump 2 3", 1, "call takes OBJECT OPERATION [ARG], got 4 arguments"},
        {"0 hide now", 1, "hide takes no arguments, got \"now\""},
        {"0 show 1", 1, "show takes no arguments"},
        {"0 quit 0", 1, "quit takes no arguments"},
        {"0 Down", 1, "unknown action \"Down\""},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.script, "input.txt", events, error));
        const std::string prefix = "input.txt:" + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        // The search begins after the prefix and accepts a part of the message, which lets a short
        // entry such as "show takes no arguments" match a longer error.
        EXPECT_NE(error.find(c.message, prefix.size()), std::string::npos) << error;
    }
}

TEST(InputScriptTest, LoadsFilesAndNamesMissingOnes) {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable string,
    // and dir may be taken from it only after the call.
    std::string tmpl = (fs::temp_directory_path() / "smooch-input-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    const std::string path = (dir / "input.txt").string();
    {
        // The inner scope closes the stream, so the text is on disk before it is loaded. Binary
        // mode keeps the \r\n endings exactly as given.
        std::ofstream out(path, std::ios::binary);
        out << "0 down\r\n0.1 up\r\n0.2 jump\r\n";
    }
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(LoadInputScript(path, events, error));
    EXPECT_EQ(error, path + ":3: unknown action \"jump\"");

    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "0 down\n0.1 up\n";
    }
    ASSERT_TRUE(LoadInputScript(path, events, error)) << error;
    // Two events, not more, also shows that nothing from the failed load above is left in the
    // list.
    EXPECT_EQ(events.size(), 2u);

    const std::string missing = (dir / "missing.txt").string();
    EXPECT_FALSE(LoadInputScript(missing, events, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    fs::remove_all(dir);
}

// Files a careless editor or an attacker could hand the runner.
TEST(InputScriptTest, HostileFilesGetOneShortCleanLine) {
    const std::string dir = std::string(SMOOCH_TEST_DATA_DIR) + "/input/";
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(LoadInputScript(dir + "bom.txt", events, error)) << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].time, 0.5);

    struct Case {
        std::string file;
        std::string error;  // after the file name
    };
    const Case cases[] = {
        {"control.txt", ":1: unknown action \"jump\\x1b[2J\\x07\""},
        {"far.txt", ":1: down: point \"1e300\" \"1e300\" outside -100000..100000"},
        {"long-token.txt", ":1: line of 5010 bytes, longer than 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(LoadInputScript(dir + c.file, events, error));
        // The whole message must match. The doubled backslashes in the table stand for visible
        // text, so a control byte is expected as the four characters \x1b and not as the byte
        // itself.
        EXPECT_EQ(error, dir + c.file + c.error);
    }
    // An endless file stops at the size limit instead of filling memory.
    EXPECT_FALSE(LoadInputScript("/dev/zero", events, error));
    EXPECT_EQ(error, "/dev/zero: cannot read input script: larger than the limit of 16777216 bytes");
    // A long token within a line is quoted cut.
    EXPECT_FALSE(ParseInputScript("0 " + std::string(4000, 'x'), "in.txt", events, error));
    // The line has 4002 bytes, under the 4096 limit, so it gets as far as the action check. The
    // quote then keeps 60 characters, and the dots follow the closing quote.
    EXPECT_EQ(error, "in.txt:1: unknown action \"" + std::string(60, 'x') + "\"...");
}

TEST(InputScriptTest, PlayerHandsOutDueEventsInOrder) {
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript("0 down\n0.5 move 1 2\n0.5 up\n1 click A\n3 quit\n",
                                 "input.txt", events, error))
        << error;
    InputScriptPlayer player(std::move(events));
    EXPECT_FALSE(player.Finished());
    std::vector<InputEvent> due;
    // Due appends to the caller's list without clearing it and hands out an event once, which is
    // why the size is still 1 after the call at 0.25.
    player.Due(0.0, due);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].action, "down");
    player.Due(0.25, due);
    EXPECT_EQ(due.size(), 1u);
    // Frame times that sum 1/60 steps fall just short of 0.5: the tolerance catches them.
    double t = 0.0;
    for (int i = 0; i < 30; ++i) t += 1.0 / 60.0;
    // Taking off 1e-9 puts the time below 0.5 whichever way the sum was rounded, since the
    // rounding error is far smaller than that. Both events at 0.5 must still come, in script
    // order.
    player.Due(t - 1e-9, due);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[1].action, "move");
    EXPECT_EQ(due[2].action, "up");
    EXPECT_EQ(player.NextTime(), 1.0);
    due.clear();
    // One large step releases everything up to that time, here the events at 1 and 3, still in
    // order.
    player.Due(10.0, due);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].action, "click");
    EXPECT_EQ(due[0].args, std::vector<std::string>{"A"});
    EXPECT_EQ(due[1].action, "quit");
    EXPECT_TRUE(player.Finished());
    due.clear();
    player.Due(20.0, due);
    EXPECT_TRUE(due.empty());

    InputScriptPlayer empty({});
    EXPECT_TRUE(empty.Finished());
}

}  // namespace
}  // namespace host
