#pragma once
// The start page: shown once per launch when the launcher asks for it (the window always, headless
// runs with --menu), holding time until Play. The request is taken by the first start menu that
// reaches its first frame, so the next level or a restart starts playing at once; without a
// request the page stays hidden and the level plays from its first frame.
//
// Its first frame only comes while its object is active: keep it on an object active from the
// start (the page itself, hidden by its alpha, or the UI root). The page must come in at once
// (UIPage delayIn 0): its delays count scaled time, which stands while the menu holds it.

#include "host/Component.h"
#include "host/Engine.h"
#include "host/Refs.h"
#include "ui/UIPage.h"

namespace ui {

class UIStartMenu : public host::Component {
public:
    static constexpr const char* kReason = "menu";

    host::Ref<UIPage> page;

    // Asks for the start page in the next scene that has a start menu.
    static void Request(host::Engine& engine);
    static bool IsRequested(const host::Engine& engine);

    // Page out and time running; nothing unless this launch's start page is up.
    void Play();

protected:
    void OnFirstFrame() override;
};

}  // namespace ui
