#pragma once
// One run of the game: the engine, its trace, the input script and the first scene. Shared by the
// headless runner and the window.

#include <memory>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "host/Engine.h"
#include "host/InputScript.h"

namespace app {

class Session {
public:
    // Builds the engine, asks for the start page when options.menu, and loads the first scene;
    // false with one error line on failure.
    bool Start(const RunOptions& options, std::string& error);

    host::Engine& Engine() { return *engine_; }
    bool QuitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    // Applies one scripted or platform event to the engine now (records it in the trace).
    void Apply(const host::InputEvent& event);

private:
    void ApplyDueScriptEvents();
    void Call(const host::InputEvent& event);

    std::unique_ptr<host::Engine> engine_;
    std::unique_ptr<host::InputScriptPlayer> script_;
    std::vector<host::InputEvent> due_;
    bool quit_ = false;
};

}  // namespace app
