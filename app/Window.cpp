// The windowed game: an SDL window with a GL context, real-clock frames, mouse and touch as the
// pointer, keys, and the platform's hide/show when the window loses focus or is minimised.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/Runner.h"
#include "app/Session.h"
#include "host/Log.h"
#include "host/audio/AudioSystem.h"
#include "host/render/Renderer.h"
#include "host/services/Haptics.h"

namespace app {

namespace {

// A single frame never advances the game by more than this, so a stall (a dragged window, a
// debugger) does not make objects jump.
constexpr float kMaxFrameSeconds = 0.1f;
constexpr int kDesignWidth = 720;
constexpr int kDesignHeight = 1280;

// Portrait window at the design size, scaled down to fit the screen.
void WindowSize(int& width, int& height) {
    width = kDesignWidth;
    height = kDesignHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        const float scale = std::min(1.0f, 0.9f * static_cast<float>(usable.h) / kDesignHeight);
        width = static_cast<int>(kDesignWidth * scale);
        height = static_cast<int>(kDesignHeight * scale);
    }
}

}  // namespace

int RunWindowed(const RunOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "smooch: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    int width = 0, height = 0;
    WindowSize(width, height);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // OpenGL 3.3 core where the driver has it, else OpenGL ES 3.0 (the same shaders serve both).
    for (const bool es : {false, true}) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
        window = SDL_CreateWindow("Smooch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            // Some drivers refuse multisampling; ask again without it.
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
            window = SDL_CreateWindow("Smooch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        }
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (context) break;
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!context) {
        std::fprintf(stderr, "smooch: cannot open a window: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);

    Session session;
    std::string error;
    int exitCode = 0;
    auto renderer = std::make_unique<host::Renderer>();
    // A player at the window always meets the start page first.
    RunOptions windowed = options;
    windowed.menu = true;
    if (!renderer->Init(options.assetsDir, error) || !session.Start(windowed, error)) {
        std::fprintf(stderr, "smooch: %s\n", error.c_str());
        exitCode = 1;
        session.RequestQuit();
    } else {
        for (const std::string& warning : renderer->Warnings()) host::LogLine(warning);
        host::AudioSystem::For(session.Engine()).OpenDevice();
        session.Engine().Service<host::Haptics>().OpenDevice();
    }

    std::vector<std::function<void()>> pending;
    auto pointer = [&](const char* action, host::Vec2 at) {
        host::InputEvent e;
        e.action = action;
        e.x = at.x;
        e.y = at.y;
        pending.push_back([&session, e] { session.Apply(e); });
    };
    // Pointer positions reach the game in design pixels whatever the window's size.
    auto toDesign = [&](float x, float y) {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        return host::Vec2(x * kDesignWidth / std::max(w, 1), y * kDesignHeight / std::max(h, 1));
    };
    bool hidden = false;
    auto setHidden = [&](bool hide) {
        if (hide == hidden) return;
        hidden = hide;
        host::InputEvent e;
        e.action = hide ? "hide" : "show";
        session.Apply(e);
    };

    // Events are applied in the frame's input phase, after the engine forgets the last frame's edges.
    if (exitCode == 0)
        session.Engine().AddHook(host::FramePhase::Input, [&pending] {
            for (auto& apply : pending) apply();
            pending.clear();
        });
    auto input = [&session]() -> host::Input& { return session.Engine().GetInput(); };

    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!session.QuitRequested()) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT: session.RequestQuit(); break;
                case SDL_KEYDOWN:
                    if (ev.key.keysym.sym == SDLK_ESCAPE) session.RequestQuit();
                    else if (!ev.key.repeat)
                        pending.push_back([&input, key = ev.key.keysym.sym] { input().PressKey(key); });
                    break;
                case SDL_KEYUP:
                    pending.push_back([&input, key = ev.key.keysym.sym] { input().ReleaseKey(key); });
                    break;
                // Touches also arrive as synthesised mouse events, which SDL marks; use those once.
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT)
                        pointer("down", toDesign(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT)
                        pointer("up", toDesign(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                    break;
                case SDL_MOUSEMOTION:
                    pending.push_back([&input, at = toDesign(static_cast<float>(ev.motion.x),
                                                             static_cast<float>(ev.motion.y))] {
                        input().MovePointer(at);
                    });
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                        ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        setHidden(true);
                    else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                             ev.window.event == SDL_WINDOWEVENT_RESTORED)
                        setHidden(false);
                    break;
                default: break;
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float delta = std::min(kMaxFrameSeconds, static_cast<float>((now - last) / frequency));
        last = now;
        session.Engine().Frame(delta);

        int drawableW = 0, drawableH = 0;
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        renderer->RenderFrame(session.Engine(), drawableW, drawableH);
        SDL_GL_SwapWindow(window);
    }

    renderer.reset();  // its GL objects go while the context is still current
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return exitCode;
}

}  // namespace app
