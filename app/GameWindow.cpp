#include "app/GameWindow.h"

#include <algorithm>
#include <cstdio>

#include "app/HotReload.h"
#include "host/Log.h"
#include "host/audio/AudioSystem.h"
#include "host/render/Renderer.h"
#include "host/services/Haptics.h"

namespace app {

namespace {

// Escape closes the window; a page cannot close itself, and would only stop.
#ifdef __EMSCRIPTEN__
constexpr bool kEscapeQuits = false;
#else
constexpr bool kEscapeQuits = true;
#endif
// The page's files are packed into it and never change.
#ifdef __EMSCRIPTEN__
constexpr bool kHotReload = false;
#else
constexpr bool kHotReload = true;
#endif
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

constexpr unsigned int kSyncGpuCommandsComplete = 0x9117;
constexpr unsigned int kSyncFlushCommandsBit = 0x00000001;
constexpr unsigned long long kFenceTimeoutNs = 1000000000ull;

}  // namespace

void GameWindow::FrameFence::Load() {
    fenceSync_ = reinterpret_cast<decltype(fenceSync_)>(SDL_GL_GetProcAddress("glFenceSync"));
    clientWaitSync_ = reinterpret_cast<decltype(clientWaitSync_)>(SDL_GL_GetProcAddress("glClientWaitSync"));
    deleteSync_ = reinterpret_cast<decltype(deleteSync_)>(SDL_GL_GetProcAddress("glDeleteSync"));
    if (!fenceSync_ || !clientWaitSync_ || !deleteSync_) fenceSync_ = nullptr;
}

void GameWindow::FrameFence::AfterSwap() {
    if (!fenceSync_) return;
    // A swap that does not wait (SDL's offscreen driver, vsync off) lets a software driver queue
    // frame after frame, each holding its own copies of the frame's buffers: gigabytes within
    // seconds. Waiting for the commands of the frame before last bounds the queue and still lets
    // the driver draw one frame while the game computes the next.
    Sync& oldest = pending_[next_];
    if (oldest) {
        clientWaitSync_(oldest, kSyncFlushCommandsBit, kFenceTimeoutNs);
        deleteSync_(oldest);
    }
    oldest = fenceSync_(kSyncGpuCommandsComplete, 0);
    next_ = (next_ + 1) % kFramesInFlight;
}

void GameWindow::FrameFence::Release() {
    for (Sync& sync : pending_) {
        if (sync) deleteSync_(sync);
        sync = nullptr;
    }
}

GameWindow::GameWindow() = default;

GameWindow::~GameWindow() {
    fence_.Release();
    renderer_.reset();  // its GL objects go while the context is still current
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

bool GameWindow::Open(const RunOptions& options, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Loaded once more than SDL's own count, the GL driver stays for the whole process: drivers keep
    // memory until exit, which would be lost (and reported as leaked) if they were unloaded.
    static bool pinned = false;
    if (!pinned) pinned = SDL_GL_LoadLibrary(nullptr) == 0;
    int width = 0, height = 0;
    WindowSize(width, height);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    const bool esChoices[] = {true};  // WebGL 2 is OpenGL ES 3.0
#else
    // OpenGL 3.3 core where the driver has it, else OpenGL ES 3.0 (the same shaders serve both).
    const bool esChoices[] = {false, true};
#endif
    for (const bool es : esChoices) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
        window_ = SDL_CreateWindow("Smooch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) {
            // Some drivers refuse multisampling; ask again without it.
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
            window_ = SDL_CreateWindow("Smooch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        }
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (context_) break;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!context_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }

#ifndef __EMSCRIPTEN__
    fence_.Load();  // the browser keeps its own frames in step
#endif
    renderer_ = std::make_unique<host::Renderer>();
    // A player at the window always meets the start page first.
    RunOptions windowed = options;
    windowed.menu = true;
    if (!renderer_->Init(options.assetsDir, error) || !session_.Start(windowed, error)) return false;
    for (const std::string& warning : renderer_->Warnings()) host::LogLine(warning);
    host::AudioSystem::For(session_.Engine()).OpenDevice();
    session_.Engine().Service<host::Haptics>().OpenDevice();
    // Events are applied in the frame's input phase, after the engine forgets the last frame's edges.
    session_.Engine().AddHook(host::FramePhase::Input, [this] {
        for (auto& apply : pending_) apply();
        pending_.clear();
    });
    if (kHotReload) {
        hotReload_ = std::make_unique<HotReload>(WatchSceneFiles(session_.Engine().Config().assetsRoot));
        session_.Engine().AddHook(host::FramePhase::Input, [this] {
            if (hotReload_->Update(session_.Engine())) renderer_->SetStatusLine(hotReload_->ErrorLine());
        });
    }
    return true;
}

host::Vec2 GameWindow::ToDesign(float x, float y) const {
    // Pointer positions reach the game in design pixels whatever the window's size.
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return host::Vec2(x * kDesignWidth / std::max(w, 1), y * kDesignHeight / std::max(h, 1));
}

void GameWindow::Pointer(const char* action, float x, float y) {
    host::InputEvent e;
    e.action = action;
    const host::Vec2 at = ToDesign(x, y);
    e.x = at.x;
    e.y = at.y;
    pending_.push_back([this, e] { session_.Apply(e); });
}

void GameWindow::SetHidden(bool hide) {
    if (hide == hidden_) return;
    hidden_ = hide;
    // Time spent hidden is not played: the first frame after showing starts the clock again.
    steps_.Restart();
    host::InputEvent e;
    e.action = hide ? "hide" : "show";
    session_.Apply(e);
}

void GameWindow::Handle(const SDL_Event& ev) {
    host::Input& input = session_.Engine().GetInput();
    switch (ev.type) {
        case SDL_QUIT: session_.RequestQuit(); break;
        case SDL_KEYDOWN:
            if (kEscapeQuits && ev.key.keysym.sym == SDLK_ESCAPE) session_.RequestQuit();
            else if (hotReload_ && ev.key.keysym.sym == SDLK_F5) {
                if (!ev.key.repeat) hotReload_->Request();
            } else if (!ev.key.repeat)
                pending_.push_back([&input, key = ev.key.keysym.sym] { input.PressKey(key); });
            break;
        case SDL_KEYUP: pending_.push_back([&input, key = ev.key.keysym.sym] { input.ReleaseKey(key); }); break;
        // Touches also arrive as synthesised mouse events, which SDL marks; use those once.
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT)
                Pointer("down", static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT)
                Pointer("up", static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            break;
        case SDL_MOUSEMOTION:
            pending_.push_back([&input, at = ToDesign(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))] {
                input.MovePointer(at);
            });
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: SetHidden(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: SetHidden(false); break;
                default: break;
            }
            break;
        default: break;
    }
}

bool GameWindow::Step() {
    drewLastStep_ = false;
    SDL_Event ev;
    // Hidden, the step rests in the wait until something happens (showing the window included)
    // instead of spinning through empty frames.
    if (hidden_ && hiddenWaitMs_ > 0 && SDL_WaitEventTimeout(&ev, hiddenWaitMs_)) Handle(ev);
    while (SDL_PollEvent(&ev)) Handle(ev);
    if (session_.QuitRequested()) return false;
    if (hidden_) return true;

    // The logic keeps its fixed steps; a frame that owes none draws the last step again.
    const double now = static_cast<double>(SDL_GetPerformanceCounter()) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
    for (int n = steps_.StepsAt(now); n > 0 && !session_.QuitRequested(); --n)
        session_.Engine().Frame(FixedStep::kEngineStep);

    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(window_, &drawableW, &drawableH);
    renderer_->RenderFrame(session_.Engine(), drawableW, drawableH);
    SDL_GL_SwapWindow(window_);
    fence_.AfterSwap();
    drewLastStep_ = true;
    ++framesDrawn_;
    return !session_.QuitRequested();
}

}  // namespace app
