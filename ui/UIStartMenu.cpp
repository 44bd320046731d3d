#include "ui/UIStartMenu.h"

#include "ui/GamePause.h"

namespace ui {

namespace {

// Lives with the engine, so a request outlasts the scene loads before a start menu takes it.
struct StartPageRequest : host::EngineService {
    explicit StartPageRequest(host::Engine&) {}
    bool pending = false;
};

}  // namespace

void UIStartMenu::Request(host::Engine& engine) { engine.Service<StartPageRequest>().pending = true; }

bool UIStartMenu::IsRequested(const host::Engine& engine) {
    const StartPageRequest* request = engine.FindService<StartPageRequest>();
    return request && request->pending;
}

void UIStartMenu::OnFirstFrame() {
    host::Engine& engine = GetEngine();
    if (!IsRequested(engine)) return;
    engine.Service<StartPageRequest>().pending = false;
    if (UIPage* shown = page.Get()) {
        shown->In();
        GamePause::Of(engine).Hold(kReason, *this);
    }
}

void UIStartMenu::Play() {
    GamePause& pause = GamePause::Of(GetEngine());
    if (!pause.IsHeld(kReason)) return;
    if (UIPage* shown = page.Get()) shown->Out();
    pause.Release(kReason);
}

}  // namespace ui
