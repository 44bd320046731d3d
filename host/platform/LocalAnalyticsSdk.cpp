/*
 * Turns a progress event into two independent records, a trace event and a log line, so with
 * tracing off the line is still written. The log is opened and closed per event, which leaves no
 * handle open between calls.
 */
#include "host/platform/LocalAnalyticsSdk.h"

#include <cstdio>
#include <string>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Prefs.h"
#include "host/Trace.h"

namespace host {

void LocalAnalyticsSdk::ProgressionEvent(ProgressionStatus status, std::string_view progression) {
    const char* name = status == ProgressionStatus::Start ? "start" : "complete";
    if (!initialized_) {
        LogLine(std::string("analytics: ") + name + " event before Initialize dropped");
        return;
    }
    Trace& trace = engine_.GetTrace();
    if (trace.Enabled()) trace.Event("analytics").Field("status", name).Field("progression", progression);

    const std::string& dir = engine_.GetPrefs().Dir();
    if (dir.empty()) return;
    const std::string path = dir + "/analytics.log";
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        LogLine("analytics: cannot append to " + path);
        return;
    }
    // A string_view need not end in a zero byte, so the precision bounds the read: "level_3"
    // passes 7.
    std::fprintf(file, "%s\t%.*s\n", name, static_cast<int>(progression.size()), progression.data());
    std::fclose(file);
}

}  // namespace host
