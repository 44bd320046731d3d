/*
 * Combines named holds and the platform's hidden flag into one paused state. Hold, Release,
 * SetHidden and the render phase's orphan sweep each change their part of the inputs and then call
 * Update, which alone touches the time scale, the trace and the event bus.
 */
#include "ui/GamePause.h"

#include <algorithm>

#include "host/Trace.h"
#include "util/EventBus.h"
#include "util/Events.h"

namespace ui {

GamePause::GamePause(host::Engine& engine) : engine_(engine) {
    // The render phase follows the frame's destruction and scene load, so time runs again from the
    // very next frame after a holder went.
    engine_.AddHook(host::FramePhase::Render, [this] { DropOrphans(); });
}

void GamePause::Hold(std::string_view reason, const host::Component& owner) {
    auto it = std::find_if(holds_.begin(), holds_.end(), [&](const HoldRecord& h) { return h.reason == reason; });
    if (it != holds_.end()) it->owner = owner.Id();
    else holds_.push_back({std::string(reason), owner.Id()});
    Update(reason);
}

void GamePause::Release(std::string_view reason) {
    holds_.erase(std::remove_if(holds_.begin(), holds_.end(), [&](const HoldRecord& h) { return h.reason == reason; }),
                 holds_.end());
    Update(reason);
}

bool GamePause::IsHeld(std::string_view reason) const {
    return std::any_of(holds_.begin(), holds_.end(), [&](const HoldRecord& h) { return h.reason == reason; });
}

void GamePause::SetHidden(bool hidden) {
    hidden_ = hidden;
    Update(kHidden);
}

void GamePause::DropOrphans() {
    // Runs backwards so that an erase shifts only entries already checked.
    for (size_t i = holds_.size(); i-- > 0;) {
        if (engine_.Find(holds_[i].owner)) continue;
        // Taken out before the erase, as Update needs the text after the record is gone.
        const std::string reason = std::move(holds_[i].reason);
        holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(i));
        Update(reason);
    }
}

void GamePause::Update(std::string_view reason) {
    const bool paused = hidden_ || !holds_.empty();
    // With two holds, releasing one leaves paused true, so nothing is set, traced or published.
    if (paused == paused_) return;
    // Stored before publishing, so a subscriber that asks IsPaused sees the new state.
    paused_ = paused;
    engine_.SetTimeScale(paused ? 0.0f : 1.0f);
    host::Trace& trace = engine_.GetTrace();
    if (trace.Enabled()) trace.Event("pause").Field("paused", paused).Field("reason", reason);
    util::EventBus::Of(engine_).Publish(util::Events::GAME_STATE_CHANGED,
                                        {{"state", paused ? "paused" : "resumed"}, {"reason", std::string(reason)}});
}

}  // namespace ui
