#pragma once
// The pause page's controls: pausing shows the page and stops time, resuming hides it and lets
// time run, restarting lets time run and loads the level again. The hold on time belongs to this
// component, so destroying it (any scene load) lets time run too.
//
// The page must come in at once (UIPage delayIn 0): its delays count scaled time, which stands
// while the game is paused.

#include "host/Component.h"
#include "host/Refs.h"
#include "ui/UIPage.h"

namespace ui {

class UIPause : public host::Component {
public:
    static constexpr const char* kReason = "pause";

    host::Ref<UIPage> page;

    // Page in and time stopped; nothing without a page or while already paused.
    void Pause();
    // Page out and time running again; nothing unless paused.
    void Resume();
    // Time running again, then the active scene loads anew after this frame.
    void Restart();
    bool IsPaused() const;
};

}  // namespace ui
