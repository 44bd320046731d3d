#pragma once
// The social-network SDK: app activation, and the SDK's own right to hide the game. Implement it
// to plug in a real SDK and install it with Sdks(engine).SetSocial(...). Callbacks may arrive on a
// later frame (always on the main thread) and may outlive the scene that passed them: capture
// handles, not pointers.

#include <functional>

namespace host {

class SocialSdk {
public:
    using InitCallback = std::function<void()>;
    // false when the SDK hides the game, true when it shows it again.
    using HideCallback = std::function<void(bool isGameShown)>;

    virtual ~SocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    // Announces that the app was activated; only meaningful once initialised.
    virtual void ActivateApp() = 0;
    // Starts initialisation; `onInit` runs when it has finished, successfully or not (ask
    // IsInitialized), and `onHide` from then on whenever the SDK hides or shows the game.
    virtual void Init(InitCallback onInit, HideCallback onHide) = 0;
};

}  // namespace host
