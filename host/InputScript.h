#pragma once
// Input script of the headless runner: one event per line, `SECONDS ACTION [ARGS]`.
//
//   0.5   down 100 200      # pointer down at (100, 200); without X Y: the centre (360, 640)
//   0.6   move 120 200      # X Y required
//   0.7   up                # X Y optional, like down
//   1     key-down Space    # SDL key name, the rest of the line ("Left Shift" is one name)
//   1.1   key-up Space
//   2     click PlayButton  # UI object name, the rest of the line
//   3     call Player Jump 2   # OBJECT OPERATION [ARG]
//   4     hide / show / quit
//
// `#` starts a comment anywhere on a line; blank lines are ignored; tokens are separated by
// spaces or tabs. Coordinates are pixels of the 720x1280 portrait screen. Times are non-negative
// seconds in non-decreasing order. Errors name the file and line: `input.txt:7: unknown action
// "jump"`, quoting input escaped and cut. A UTF-8 byte-order mark at the start is skipped; a line
// longer than kMaxInputLineBytes or a file larger than kMaxInputScriptBytes (host/SafeRead.h) is
// refused.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

constexpr float kInputScreenWidth = 720.0f;
constexpr float kInputScreenHeight = 1280.0f;
// Pointer coordinates beyond this (either sign) are refused: far off the screen, no meaning.
constexpr double kMaxInputCoordinate = 100000.0;

struct InputEvent {
    double time = 0.0;          // seconds since start
    std::string action;         // "down", "up", "move", "key-down", "key-up", "click", "call",
                                // "hide", "show", "quit"
    std::vector<std::string> args;  // as written: down/up/move: the X Y tokens if given;
                                    // key-down/key-up/click: one name (inner blanks collapsed to
                                    // one space); call: OBJECT OPERATION [ARG]; others: none
    float x = kInputScreenWidth / 2;   // pointer position for down/up/move; the centre otherwise
    float y = kInputScreenHeight / 2;
    int line = 0;               // 1-based line in the script
};

// Parses a whole script, appending to `out` (which is cleared first). On the first error returns
// false with `error` = "FILE:LINE: message"; `out` then holds the events before it.
bool ParseInputScript(std::string_view text, std::string_view fileName,
                      std::vector<InputEvent>& out, std::string& error);

// Reads and parses `path`; a missing or unreadable file is an error naming it. Parse errors name
// the file as `path` was given.
bool LoadInputScript(const std::string& path, std::vector<InputEvent>& out, std::string& error);

// Hands out the events of a script as time passes.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(std::vector<InputEvent> events);

    // Moves every not yet handed out event whose time <= now + 1e-6 to the end of `out`, in
    // script order (`out` is not cleared).
    void Due(double now, std::vector<InputEvent>& out);
    // True once every event has been handed out.
    bool Finished() const { return next_ >= events_.size(); }
    // Time of the next event not yet handed out (only meaningful when !Finished()).
    double NextTime() const { return Finished() ? 0.0 : events_[next_].time; }

private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
};

}  // namespace host
