#pragma once
// A hidden window with a current GL context, for drawing without a display: screenshots, tests
// and benchmarks. Without an SDL_VIDEODRIVER setting it asks SDL for its offscreen driver (EGL,
// no X server) first and falls back to the default one. SDL's video part and the GL driver, once
// started, stay up until the process ends.

#include <string>

struct SDL_Window;

namespace host {

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext() { Destroy(); }
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Opens the window (`width` by `height`) with an OpenGL 3.3 core context, else OpenGL ES 3.0,
    // and makes it current. False with SDL's reason.
    bool Create(int width, int height, std::string& error);
    bool Valid() const { return context_ != nullptr; }
    // Closes the context and the window.
    void Destroy();

private:
    bool TryContext(int width, int height, bool es);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace host
