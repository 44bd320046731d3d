#pragma once
// The analytics SDK the game reports level progress to. Implement it to plug in a real SDK and
// install it with Sdks(engine).SetAnalytics(...).

#include <string_view>

namespace host {

enum class ProgressionStatus { Start, Complete };

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    // Safe to call more than once; events sent before the first call are the SDK's to drop.
    virtual void Initialize() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view progression) = 0;
};

}  // namespace host
