/*
 * Splits initialisation in two: Init fixes the outcome and queues a one-shot input hook, and
 * Finish later stores the state and calls back. ActivateApp and the visibility listener act on
 * what Finish stored. Lambdas given to the engine test the alive_ token before using this object.
 */
#include "host/platform/LocalSocialSdk.h"

#include <cstdlib>
#include <cstring>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Trace.h"

namespace host {

LocalSocialSdk::LocalSocialSdk(Engine& engine) : engine_(engine) {}

// The engine may already be going away: touch nothing of it here.
LocalSocialSdk::~LocalSocialSdk() = default;

void LocalSocialSdk::ActivateApp() {
    if (!initialized_) {
        LogLine("social: app activation before initialisation ignored");
        return;
    }
    ++activations_;
    Trace& trace = engine_.GetTrace();
    if (trace.Enabled()) trace.Event("social").Field("action", "activate_app");
}

void LocalSocialSdk::Init(InitCallback onInit, HideCallback onHide) {
    const char* fail = std::getenv("SMOOCH_SOCIAL_SDK_FAIL");
    const bool ok = !(fail && std::strcmp(fail, "1") == 0);
    auto hookId = std::make_shared<int>(0);
    // Captured apart from `this`, so the hook can still remove itself after the SDK object is
    // gone.
    Engine* engine = &engine_;
    *hookId = engine_.AddHook(FramePhase::Input, [this, engine, hookId, ok, weak = std::weak_ptr<int>(alive_),
                                                  onInit = std::move(onInit), onHide = std::move(onHide)] {
        engine->RemoveHook(*hookId);
        if (weak.lock()) Finish(ok, onInit, onHide);
    });
}

void LocalSocialSdk::Finish(bool ok, const InitCallback& onInit, HideCallback onHide) {
    // A failed repeat Init does not undo an earlier success.
    initialized_ = initialized_ || ok;
    Trace& trace = engine_.GetTrace();
    if (trace.Enabled()) trace.Event("social").Field("action", "init").Field("ok", ok);
    if (ok) {
        onHide_ = std::move(onHide);
        // The listener reads onHide_ when it fires, so one registration serves later Inits too; a
        // second would call back twice per change.
        if (!listening_) {
            listening_ = true;
            engine_.AddVisibilityListener([this, weak = std::weak_ptr<int>(alive_)](bool shown) {
                if (!weak.lock() || !onHide_) return;
                const HideCallback callback = onHide_;  // it may call Init and replace onHide_
                callback(shown);
            });
        }
    }
    if (onInit) onInit();
}

}  // namespace host
