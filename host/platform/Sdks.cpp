#include "host/platform/Sdks.h"

#include "host/platform/LocalAnalyticsSdk.h"
#include "host/platform/LocalSocialSdk.h"

namespace host {

AnalyticsSdk& SdkSet::Analytics() {
    if (!analytics_) analytics_ = std::make_unique<LocalAnalyticsSdk>(engine_);
    return *analytics_;
}

SocialSdk& SdkSet::Social() {
    if (!social_) social_ = std::make_unique<LocalSocialSdk>(engine_);
    return *social_;
}

SdkSet& Sdks(Engine& engine) { return engine.Service<SdkSet>(); }

}  // namespace host
