/*
 * Opens a hidden SDL window with a current GL context, trying a desktop core profile first and
 * OpenGL ES second. Create clears what an earlier call left, starts SDL's video part if nothing
 * has yet, loads the GL driver and then runs TryContext up to twice. A failed try leaves both
 * handles null, so the next one starts from nothing and Destroy can run at any time.
 */
#include "host/render/OffscreenContext.h"

#include <SDL.h>

#include <cstdlib>

namespace host {

bool OffscreenContext::TryContext(int width, int height, bool es) {
    // SDL keeps these attributes globally and reads them while making the window and context, so
    // they are reset and set before either exists.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("Smooch", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (context_ && SDL_GL_MakeCurrent(window_, context_) == 0) return true;
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
}

bool OffscreenContext::Create(int width, int height, std::string& error) {
    Destroy();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        bool up = false;
        // A driver named in the environment wins; an empty variable counts as unset.
        if (!chosen || !*chosen) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            // The hint must go before the second start below, or that would ask for the offscreen
            // driver again.
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        }
        if (!up && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
    }
    // Loaded once more than SDL's own count, the GL driver is never unloaded: drivers keep memory
    // for the whole process, which would be lost (and reported as leaked) if they were unloaded.
    static bool pinned = false;
    // Set only on success, so a failed load is tried again by the next Create.
    if (!pinned) pinned = SDL_GL_LoadLibrary(nullptr) == 0;
    if (TryContext(width, height, false) || TryContext(width, height, true)) return true;
    error = std::string("cannot create an OpenGL context: ") + SDL_GetError();
    Destroy();
    return false;
}

void OffscreenContext::Destroy() {
    // The context goes before the window it was made for, and nulling both handles makes a
    // repeated call harmless.
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

}  // namespace host
