#pragma once
// Stand-in analytics: each progression event becomes trace event `analytics` (`status` "start" or
// "complete", `progression`) and a line "STATUS<TAB>PROGRESSION" appended to analytics.log in the
// persistent data folder (none when the store has no folder). Events before Initialize are
// dropped with one log line, as a real SDK would drop them.

#include "host/platform/AnalyticsSdk.h"

namespace host {

class Engine;

class LocalAnalyticsSdk : public AnalyticsSdk {
public:
    explicit LocalAnalyticsSdk(Engine& engine) : engine_(engine) {}

    void Initialize() override { initialized_ = true; }
    void ProgressionEvent(ProgressionStatus status, std::string_view progression) override;
    bool IsInitialized() const { return initialized_; }

private:
    Engine& engine_;
    bool initialized_ = false;
};

}  // namespace host
