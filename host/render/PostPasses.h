#pragma once
// The full-screen passes of post-processing. The 3D scene is drawn into an offscreen colour target
// as large as the picture (multisampled like the framebuffer it replaces); the passes then write
// it, graded, into that framebuffer. For bloom, one pass gathers the bright parts, blurred, at an
// eighth of the size; the last pass adds that glow and applies tint, saturation, contrast and
// vignette. The UI is drawn afterwards, untouched.

#include <string>

#include "host/render/Gl.h"
#include "host/render/PostProcessSettings.h"

namespace host {

class PostPasses {
public:
    PostPasses() = default;
    PostPasses(const PostPasses&) = delete;
    PostPasses& operator=(const PostPasses&) = delete;

    // Compiles the passes' shaders on the current context; `api` must outlive this.
    bool Init(const gl::Api& api, bool es, std::string& error);
    // Frees the GL objects (the context Init ran on must be current).
    void Release();

    // Sends the scene's drawing to the offscreen target, remembering the framebuffer bound now.
    // False (and nothing changed) when no such target can be made.
    bool BeginScene(int width, int height);
    // Runs the passes into the framebuffer remembered by BeginScene, leaving it bound with the
    // picture's viewport; blending, culling and the depth test are off. Returns the draws issued.
    int Finish(const PostProcessSettings& settings);

private:
    struct Pass {
        gl::GLuint fbo = 0, texture = 0;
    };
    // The grading pass and its uniforms, one program without bloom and one with.
    struct Grade {
        gl::GLuint program = 0;
        gl::GLint scene = -1, bloomTexture = -1, invSize = -1, scale = -1, luma = -1, offset = -1, vignette = -1,
                  vignetteColor = -1, bloom = -1;
    };
    bool EnsureTargets(int width, int height, int samples);
    void DropTargets();
    gl::GLuint Texture(int width, int height);
    // The full-screen triangle with `texture` on unit 0, by the program in use.
    void Draw(gl::GLuint texture);

    const gl::Api* gl_ = nullptr;
    gl::GLuint glowProgram_ = 0;
    gl::GLint uGlowSource_ = -1, uGlowTexel_ = -1, uGlowThreshold_ = -1;
    Grade grade_[2];
    gl::GLuint emptyVao_ = 0;

    int width_ = 0, height_ = 0, samples_ = -1;
    gl::GLint outer_ = 0;  // the framebuffer the picture goes to
    // Multisampled drawing target (when the outer framebuffer is one), resolved into scene_.
    gl::GLuint drawFbo_ = 0, drawColor_ = 0, depth_ = 0;
    Pass scene_;
    Pass glow_;  // an eighth of the size
    int bloomWidth_ = 0, bloomHeight_ = 0;
    bool warned_ = false;
};

}  // namespace host
