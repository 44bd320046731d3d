/*
 * Couples the pause page with a named hold on game time; the hold itself is the paused state, so
 * no separate flag can disagree with it.
 */
#include "ui/UIPause.h"

#include "host/Engine.h"
#include "ui/GamePause.h"

namespace ui {

void UIPause::Pause() {
    UIPage* shown = page.Get();
    if (!shown || IsPaused()) return;
    shown->In();
    GamePause::Of(GetEngine()).Hold(kReason, *this);
}

void UIPause::Resume() {
    if (!IsPaused()) return;
    // A page that has gone is skipped, but the hold is still released, so time does not stay
    // stopped.
    if (UIPage* shown = page.Get()) shown->Out();
    GamePause::Of(GetEngine()).Release(kReason);
}

void UIPause::Restart() {
    host::Engine& engine = GetEngine();
    GamePause::Of(engine).Release(kReason);
    engine.LoadScene(engine.ActiveSceneIndex());
}

bool UIPause::IsPaused() const { return GamePause::Of(GetEngine()).IsHeld(kReason); }

}  // namespace ui
