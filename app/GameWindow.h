#pragma once
// The game in a window: the SDL window and GL context, the session and renderer, and one frame
// step (events, the game's frame, the drawing) that the desktop loop and the browser's frame
// callback both call. Mouse and touch are the pointer; losing focus, minimising or hiding the
// window hides the game through the platform's hide path, and while hidden the step draws nothing.
// On the desktop the running scene reloads when its files change or F5 is pressed (app/HotReload.h),
// a failed reload's error shown on a bar at the top.

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FixedStep.h"
#include "app/Runner.h"
#include "app/Session.h"
#include "host/render/Gl.h"

namespace host {
class Renderer;
}

namespace app {

class HotReload;

class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window and starts the game; false with one error line. The start page comes first.
    bool Open(const RunOptions& options, std::string& error);

    // While hidden, how long a step waits for an event before it returns without a frame
    // (0: it does not wait, as in the browser, which stops calling while the page is hidden).
    void SetHiddenWait(int milliseconds) { hiddenWaitMs_ = milliseconds; }

    // One frame: handles the pending events and, unless hidden, runs the logic's fixed steps that
    // the real time since the last frame owes (app/FixedStep.h) and draws. False once the game has
    // asked to quit.
    bool Step();

    bool Hidden() const { return hidden_; }
    bool DrewLastStep() const { return drewLastStep_; }
    long FramesDrawn() const { return framesDrawn_; }
    SDL_Window* Window() const { return window_; }
    Session& GetSession() { return session_; }
    // Null where the files cannot change under the game (the browser).
    const HotReload* Reloader() const { return hotReload_.get(); }

private:
    // Keeps the GL driver at most kFramesInFlight frames behind the game (see AfterSwap).
    class FrameFence {
    public:
        void Load();
        void AfterSwap();
        void Release();  // while the context is current

    private:
        using Sync = struct GLsyncObject*;
        Sync(SMOOCH_GLAPI* fenceSync_)(unsigned int, unsigned int) = nullptr;
        unsigned int(SMOOCH_GLAPI* clientWaitSync_)(Sync, unsigned int, unsigned long long) = nullptr;
        void(SMOOCH_GLAPI* deleteSync_)(Sync) = nullptr;
        static constexpr int kFramesInFlight = 2;
        Sync pending_[kFramesInFlight] = {};
        int next_ = 0;
    };

    void Handle(const SDL_Event& ev);
    void SetHidden(bool hide);
    void Pointer(const char* action, float x, float y);
    host::Vec2 ToDesign(float x, float y) const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    Session session_;
    std::unique_ptr<host::Renderer> renderer_;
    std::unique_ptr<HotReload> hotReload_;
    FrameFence fence_;
    std::vector<std::function<void()>> pending_;
    bool hidden_ = false;
    bool drewLastStep_ = false;
    int hiddenWaitMs_ = 250;
    long framesDrawn_ = 0;
    WindowSteps steps_;
};

}  // namespace app
