#pragma once
// The game's time scale, owned in one place so that every reason to stop time combines: time runs
// (scale 1) only while nothing holds it and the platform shows the game, else it stands (scale 0).
//
// A hold belongs to a component: it goes when released or when its owner is destroyed, so a scene
// load (a restart from the pause page, the next level) never leaves the game frozen. Hidden is the
// platform's state and lasts across scene loads. Each change of the effective state is traced as
// `pause` with `paused` and the `reason` whose hold (or "hidden") came or went.

#include <string>
#include <string_view>
#include <vector>

#include "host/Engine.h"

namespace ui {

class GamePause : public host::EngineService {
public:
    static constexpr std::string_view kHidden = "hidden";

    explicit GamePause(host::Engine& engine);
    static GamePause& Of(host::Engine& engine) { return engine.Service<GamePause>(); }

    // Stops time for `reason` until Release(reason) or until `owner` is destroyed. One hold per
    // reason: holding it again only hands it to the new owner.
    void Hold(std::string_view reason, const host::Component& owner);
    void Release(std::string_view reason);
    bool IsHeld(std::string_view reason) const;

    // The platform hid (true) or showed (false) the game.
    void SetHidden(bool hidden);
    bool IsHidden() const { return hidden_; }

    // Whether time stands, as last given to the engine.
    bool IsPaused() const { return paused_; }

private:
    struct HoldRecord {
        std::string reason;
        host::ComponentId owner;
    };

    // Drops the holds whose owner is gone (after the frame's destruction and scene load).
    void DropOrphans();
    // Gives the engine the effective state when it changed, blaming `reason`.
    void Update(std::string_view reason);

    host::Engine& engine_;
    std::vector<HoldRecord> holds_;
    bool hidden_ = false;
    bool paused_ = false;
};

}  // namespace ui
