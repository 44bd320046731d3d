// `smooch --screenshot FILE`: the game played headless to a moment, that frame drawn offscreen.

#include <cstdio>

#include "app/FixedStep.h"
#include "app/Runner.h"
#include "app/Session.h"
#include "host/render/OffscreenContext.h"
#include "host/render/Renderer.h"

namespace app {

namespace {
// The context and the PNG share this portrait size; the built-in players' touch point (360, 640)
// is its middle.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
}  // namespace

int RunScreenshot(const RunOptions& options) {
    std::string error;
    // Declared first so that it is destroyed last, after the session and the renderer.
    host::OffscreenContext context;
    if (!context.Create(kWidth, kHeight, error)) {
        std::fprintf(stderr, "smooch: cannot draw offscreen: %s\n", error.c_str());
        return 1;
    }
    host::Renderer renderer;
    Session session;
    // The session is not started when the renderer fails, so `error` holds the first fault.
    if (!renderer.Init(options.assetsDir, error) || !session.Start(options, error)) {
        std::fprintf(stderr, "smooch: %s\n", error.c_str());
        return 1;
    }
    const auto frames = static_cast<int64_t>(options.screenshotAt * options.fps + 0.5);
    PlayDisplayFrames(session.Engine(), frames, options.fps, [&] { return session.QuitRequested(); });
    // Draws even when a quit was requested before the chosen moment.
    if (!renderer.RenderToPng(session.Engine(), kWidth, kHeight, options.screenshotPath, error)) {
        std::fprintf(stderr, "smooch: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
