#pragma once
// Draws the engine's scene with OpenGL 3.3 core or OpenGL ES 3.0: the meshes lit by the scene's
// directional lights and ambient light, their outlines, then lines, world sprites and text, the
// post-processing passes over all of that, then the UI canvases on top. One renderer per GL
// context; it issues a handful of draws per frame (one instanced draw per mesh shape and one per
// outlined shape, one for all lines, one for all world sprites and text, one or two full-screen
// passes when post-processing is on, one for the UI).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Engine;

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int meshBatches = 0;
    int outlineInstances = 0;
    int postPasses = 0;  // full-screen passes (0: no post-processing)
    int lineTriangles = 0;
    int worldTriangles = 0;
    int uiTriangles = 0;
};

class Renderer {
public:
    Renderer();
    // Frees its GL objects: the context Init ran on must still be current.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sets up on the current GL context: entry points, shaders, the atlas of sprites (built-in and
    // assets/sprites/*.png) and the fonts of assets/fonts/. False with one line when it cannot.
    bool Init(const std::string& assetsRoot, std::string& error);
    bool Ready() const;
    // True on an OpenGL ES context.
    bool IsEs() const;
    // Sprite files that could not be used, one line each (from Init).
    const std::vector<std::string>& Warnings() const;

    // Draws one frame into the framebuffer bound now, `width` by `height` pixels, and sets the
    // rendering camera's aspect to match.
    void RenderFrame(Engine& engine, int width, int height);
    // One line of text on a bar across the top of every frame drawn from now on, over everything
    // (the program's own messages, not the game's); empty takes it away.
    void SetStatusLine(std::string text);
    // Draws one frame into an offscreen target (smoothed edges) and reads it back as RGBA rows,
    // top row first. Leaves the framebuffer binding as it was.
    bool RenderToPixels(Engine& engine, int width, int height, std::vector<uint8_t>& rgba, std::string& error);
    // As RenderToPixels, then writes an RGB PNG file.
    bool RenderToPng(Engine& engine, int width, int height, const std::string& path, std::string& error);
    // Waits until the GPU has finished every draw so far.
    void Finish();

    // Counts of the last frame drawn.
    const RenderStats& LastFrameStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
