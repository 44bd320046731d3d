#include "host/Log.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "host/Trace.h"

namespace host {

namespace {
// Per thread: each thread's engine copies log lines into its own trace.
thread_local Trace* g_logTrace = nullptr;
std::atomic<bool> g_logQuiet{false};
}  // namespace

void LogLine(std::string_view text) {
    if (!g_logQuiet) {
        // One write per line, so lines from several sources do not interleave mid-line.
        std::string line;
        line.reserve(text.size() + 1);
        line.append(text);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (g_logTrace) g_logTrace->Event("log").Field("text", text);
}

void SetLogTrace(Trace* trace) { g_logTrace = trace; }

void SetLogQuiet(bool quiet) { g_logQuiet = quiet; }

}  // namespace host
