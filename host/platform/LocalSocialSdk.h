#pragma once
// Stand-in social-network SDK. Init finishes at the start of the next frame (as a real SDK
// answers later): it succeeds unless the environment sets SMOOCH_SOCIAL_SDK_FAIL=1, then calls the
// init callback. Once initialised, the platform hiding or showing the game
// (Engine::NotifyVisibility) calls the hide callback of the latest Init with false or true.
// Trace event `social`: `action` "init" with `ok`, and `action` "activate_app".

#include <memory>

#include "host/platform/SocialSdk.h"

namespace host {

class Engine;

class LocalSocialSdk : public SocialSdk {
public:
    explicit LocalSocialSdk(Engine& engine);
    ~LocalSocialSdk() override;
    LocalSocialSdk(const LocalSocialSdk&) = delete;
    LocalSocialSdk& operator=(const LocalSocialSdk&) = delete;

    bool IsInitialized() const override { return initialized_; }
    // Before initialisation: one log line and nothing else.
    void ActivateApp() override;
    void Init(InitCallback onInit, HideCallback onHide) override;

    int ActivationCount() const { return activations_; }

private:
    void Finish(bool ok, const InitCallback& onInit, HideCallback onHide);

    Engine& engine_;
    // Engine hooks and listeners outlive this object; they hold this token and do nothing once
    // it is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool initialized_ = false;
    bool listening_ = false;
    HideCallback onHide_;
    int activations_ = 0;
};

}  // namespace host
