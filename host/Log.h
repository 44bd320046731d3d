#pragma once
// One-line log: goes to stderr and, when a trace is open, into it as a `log` event.

#include <string_view>

namespace host {

class Trace;

// Writes one line. `trace` may be null.
void LogLine(std::string_view text);
// The trace that log lines are copied into (the engine sets it; null for none).
void SetLogTrace(Trace* trace);
// Silences stderr output (tests); trace copies continue.
void SetLogQuiet(bool quiet);

}  // namespace host
