#pragma once
// The platform SDKs of one engine: the local stand-ins until a real implementation is installed.

#include <memory>

#include "host/Engine.h"
#include "host/platform/AnalyticsSdk.h"
#include "host/platform/SocialSdk.h"

namespace host {


class SdkSet : public EngineService {
public:
    explicit SdkSet(Engine& engine) : engine_(engine) {}

    // The installed SDK, or the stand-in (LocalAnalyticsSdk / LocalSocialSdk) made on first use.
    AnalyticsSdk& Analytics();
    SocialSdk& Social();
    // Installs a real SDK in place of the current one; null brings back a fresh stand-in.
    void SetAnalytics(std::unique_ptr<AnalyticsSdk> sdk) { analytics_ = std::move(sdk); }
    void SetSocial(std::unique_ptr<SocialSdk> sdk) { social_ = std::move(sdk); }

private:
    Engine& engine_;
    std::unique_ptr<AnalyticsSdk> analytics_;
    std::unique_ptr<SocialSdk> social_;
};

// The engine's SDKs, made on first use; they live as long as the engine.
SdkSet& Sdks(Engine& engine);

}  // namespace host
