/*
 * Reads a timed input script into events and hands them out as the clock advances. LoadInputScript
 * reads the file under a size limit and passes the text to ParseInputScript, which takes it line
 * by line, drops comments, splits the rest into tokens and lets ParseLine check them and fill one
 * InputEvent. Parsing stops at the first fault, and its message gets the file and line in front.
 * InputScriptPlayer depends on the time order enforced here: it looks no further than the first
 * event that is not yet due.
 */
#include "host/InputScript.h"

#if __has_include(<SDL_keyboard.h>)
#include <SDL_keyboard.h>
#else
#include <SDL2/SDL_keyboard.h>
#endif

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <utility>

#include "host/SafeRead.h"
#include "host/Time.h"

namespace host {

namespace {

// Counting '\r' as blank lets scripts with CRLF line ends parse like the others.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The tokens are views into `line`, so they must not outlive the script text. A line of blanks
// alone gives an empty vector.
std::vector<std::string_view> Tokenize(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// A decimal number: [-]digits[.digits][e[+-]digits], or [-].digits...; no inf, nan, hex or '+'.
// Converted in the classic locale so the result does not depend on setlocale.
bool ParseNumber(std::string_view s, double& out) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "-" and
    // "." do not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    // The whole token must be used up: for "1.5s" the stream below would stop at the 's' and still
    // report 1.5.
    if (i != s.size()) return false;
    std::istringstream in{std::string(s)};
    in.imbue(std::locale::classic());
    double v = 0.0;
    in >> v;
    // A well-formed number can still be too large for a double, such as 1e999. `out` is left
    // untouched on failure.
    if (in.fail() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string Quote(std::string_view s) { return QuoteInput(s); }
// A number token already checked to be plain digits and signs, cut when long.
std::string Shown(std::string_view number) {
    return number.size() <= kMaxQuotedBytes ? std::string(number) : std::string(number.substr(0, kMaxQuotedBytes)) + "...";
}

std::string Plural(size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Tokens [from, end) joined with single spaces: a name that may contain blanks.
std::string RestOfLine(const std::vector<std::string_view>& tokens, size_t from) {
    std::string name;
    for (size_t k = from; k < tokens.size(); ++k) {
        if (!name.empty()) name.push_back(' ');
        name.append(tokens[k]);
    }
    return name;
}

// Parses one non-blank, comment-free line into `ev`; on failure returns false with `message`.
bool ParseLine(const std::vector<std::string_view>& tokens, InputEvent& ev,
               std::string& message) {
    const std::string_view timeText = tokens[0];
    if (!ParseNumber(timeText, ev.time)) {
        message = "bad time " + Quote(timeText) + " (expected seconds, e.g. 1.5)";
        return false;
    }
    // "-0" is not less than zero, so the sign bit is tested as well.
    if (ev.time < 0.0 || std::signbit(ev.time)) {
        message = "time " + Shown(timeText) + " is negative";
        return false;
    }
    if (tokens.size() < 2) {
        message = "missing action after time " + Shown(timeText);
        return false;
    }
    const std::string_view action = tokens[1];
    // Arguments are what follows time and action; the size check above keeps this subtraction from
    // wrapping.
    const size_t argc = tokens.size() - 2;
    ev.action = std::string(action);
    ev.args.clear();
    // The screen centre (360, 640) stays in place for every action that gives no point.
    ev.x = kInputScreenWidth / 2;
    ev.y = kInputScreenHeight / 2;

    // Reads tokens 2 and 3 unchecked, so callers must first make sure that argc is 2. The event
    // keeps both the numbers and the tokens as written.
    auto parsePoint = [&]() {
        double x = 0.0, y = 0.0;
        if (!ParseNumber(tokens[2], x)) {
            message = ev.action + ": bad X " + Quote(tokens[2]) + " (expected a number)";
            return false;
        }
        if (!ParseNumber(tokens[3], y)) {
            message = ev.action + ": bad Y " + Quote(tokens[3]) + " (expected a number)";
            return false;
        }
        // Tested on the doubles, before they are narrowed to float.
        if (std::fabs(x) > kMaxInputCoordinate || std::fabs(y) > kMaxInputCoordinate) {
            message = ev.action + ": point " + Quote(tokens[2]) + " " + Quote(tokens[3]) + " outside -" +
                      std::to_string(static_cast<int>(kMaxInputCoordinate)) + ".." +
                      std::to_string(static_cast<int>(kMaxInputCoordinate));
            return false;
        }
        ev.x = static_cast<float>(x);
        ev.y = static_cast<float>(y);
        ev.args = {std::string(tokens[2]), std::string(tokens[3])};
        return true;
    };

    if (action == "down" || action == "up") {
        if (argc == 0) return true;
        if (argc != 2) {
            message = ev.action + " takes X Y or nothing, got " + Plural(argc, "argument");
            return false;
        }
        return parsePoint();
    }
    if (action == "move") {
        if (argc != 2) {
            message = "move takes X Y, got " + Plural(argc, "argument");
            return false;
        }
        return parsePoint();
    }
    if (action == "key-down" || action == "key-up") {
        if (argc == 0) {
            message = ev.action + " needs a key name (an SDL key name such as Space or Left)";
            return false;
        }
        std::string name = RestOfLine(tokens, 2);
        // The lookup only validates the name. The event carries the text, not the keycode, so
        // whoever plays it has to look the key up again.
        if (SDL_GetKeyFromName(name.c_str()) == SDLK_UNKNOWN) {
            message = ev.action + ": unknown key name " + Quote(name);
            return false;
        }
        ev.args.push_back(std::move(name));
        return true;
    }
    if (action == "click") {
        if (argc == 0) {
            message = "click needs a UI object name";
            return false;
        }
        ev.args.push_back(RestOfLine(tokens, 2));
        return true;
    }
    if (action == "call") {
        if (argc < 2 || argc > 3) {
            message = "call takes OBJECT OPERATION [ARG], got " + Plural(argc, "argument");
            return false;
        }
        // Each token becomes its own argument, so unlike key and click names, an object name here
        // cannot contain blanks.
        for (size_t k = 2; k < tokens.size(); ++k) ev.args.emplace_back(tokens[k]);
        return true;
    }
    if (action == "hide" || action == "show" || action == "quit") {
        if (argc != 0) {
            message = ev.action + " takes no arguments, got " + Quote(RestOfLine(tokens, 2));
            return false;
        }
        return true;
    }
    message = "unknown action " + Quote(action);
    return false;
}

// Reads at most `limit` bytes of a file given on the command line, which may be a pipe or a
// device (a test feeding a script through a FIFO); an endless one is refused at the limit.
bool ReadInputFile(const std::string& path, size_t limit, std::string& text, std::string& problem) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        problem = std::strerror(errno);
        return false;
    }
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Checked before appending, so `text` never grows past the limit; a file of exactly
        // `limit` bytes is accepted.
        if (text.size() + n > limit) {
            std::fclose(f);
            problem = "larger than the limit of " + std::to_string(limit) + " bytes";
            return false;
        }
        text.append(buf, n);
    }
    // fread returns 0 both at the end and on an error. The stream's error flag tells them apart
    // and must be read before fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) problem = "read error";
    return !failed;
}

}  // namespace

bool ParseInputScript(std::string_view text, std::string_view fileName,
                      std::vector<InputEvent>& out, std::string& error) {
    out.clear();
    int lineNumber = 0;
    size_t pos = 0;
    double previousTime = 0.0;
    std::string previousTimeText;
    int previousLine = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its newline.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Steps over the newline. When the text ends in one, `pos` equals the size and the loop
        // stops without counting an extra empty line.
        pos = end + 1;
        ++lineNumber;
        // An editor's byte-order mark is not part of the first time.
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        // Measured after the byte-order mark is gone but before the comment is cut, so a long
        // comment counts towards the limit too.
        if (line.size() > kMaxInputLineBytes) {
            error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": line of " +
                    std::to_string(line.size()) + " bytes, longer than " + std::to_string(kMaxInputLineBytes);
            return false;
        }
        // There is no escape for '#', so a key or object name cannot contain one.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> tokens = Tokenize(line);
        if (tokens.empty()) continue;

        InputEvent ev;
        ev.line = lineNumber;
        std::string message;
        bool ok = ParseLine(tokens, ev, message);
        if (ok && previousLine != 0 && ev.time < previousTime) {
            message = "time " + Shown(tokens[0]) + " is earlier than " + Shown(previousTimeText) +
                      " on line " + std::to_string(previousLine) +
                      " (events must be in time order)";
            ok = false;
        }
        if (!ok) {
            error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + message;
            return false;
        }
        previousTime = ev.time;
        previousTimeText = std::string(tokens[0]);
        previousLine = lineNumber;
        out.push_back(std::move(ev));
    }
    return true;
}

bool LoadInputScript(const std::string& path, std::vector<InputEvent>& out, std::string& error) {
    out.clear();
    // The events own copies of their strings, so they stay valid once this buffer is gone.
    std::string text, problem;
    if (!ReadInputFile(path, kMaxInputScriptBytes, text, problem)) {
        error = path + ": cannot read input script: " + problem;
        return false;
    }
    return ParseInputScript(text, path, out, error);
}

InputScriptPlayer::InputScriptPlayer(std::vector<InputEvent> events) : events_(std::move(events)) {}

void InputScriptPlayer::Due(double now, std::vector<InputEvent>& out) {
    // The tolerance covers a clock summed from frame steps that lands just short: at now =
    // 0.9999995 an event at 1.0 is already due.
    while (next_ < events_.size() && events_[next_].time <= now + kTimeEpsilon) {
        // The moved-from event stays in the vector, but next_ passes it at once, so its strings
        // are not read again.
        out.push_back(std::move(events_[next_]));
        ++next_;
    }
}

}  // namespace host
