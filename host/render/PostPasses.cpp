/*
 * Draws the 3D scene into an offscreen target and then grades it into the framebuffer that was
 * bound before. Init builds the programs once; for each picture BeginScene redirects the drawing
 * and, if it returned true, Finish resolves the samples, makes the glow if wanted and writes the
 * result. The targets are kept between pictures and rebuilt only when the size or sample count
 * changes. A null gl_ means there are no programs, and BeginScene then declines.
 */
#include "host/render/PostPasses.h"

#include <algorithm>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "host/Log.h"

namespace host {

namespace {

using namespace gl;

// One triangle covering the picture, made from the vertex number alone.
constexpr const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The glow at an eighth of the size, in one pass: a 6 x 6 grid of bilinear taps on pixel corners
// (each the mean of 2 x 2 pixels) covers the 12 x 12 pixels around the texel, weighted 1-2-3-3-2-1
// each way; what is brighter than the threshold passes, full white in full. Drawn back at full size
// with bilinear filtering, it spreads about 14 pixels either side. Taps are cheap next to a pass.
constexpr const char* kGlowFragment = R"(
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
in vec2 vUv;
out vec4 oColor;
void main() {
    vec3 sum = vec3(0.0);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            vec3 c = texture(uSource, vUv + (vec2(float(i), float(j)) * 2.0 - 5.0) * uTexel).rgb;
            float m = max(c.r, max(c.g, c.b));
            float w = (3.5 - abs(float(i) - 2.5)) * (3.5 - abs(float(j) - 2.5));
            sum += w * c * clamp((m - uThreshold) / max(1.0 - uThreshold, 0.01), 0.0, 1.0);
        }
    oColor = vec4(sum / 144.0, 1.0);
}
)";

// The scene is read texel for texel (highp: exact 8-bit values on ES too). The glow is compiled in
// only where bloom is on, as software GL would fetch it even behind a branch not taken. Tint,
// saturation and contrast fold into a scale, a luma weight and an offset; the vignette grows from
// half-way out to the corners.
constexpr const char* kGradeFragment = R"(
uniform highp sampler2D uScene;
uniform sampler2D uBloomTexture;
uniform vec2 uInvSize;
uniform vec3 uScale;
uniform vec3 uLuma;
uniform float uOffset;
uniform float uVignette;
uniform vec3 uVignetteColor;
uniform float uBloom;
out vec4 oColor;
void main() {
    vec2 uv = gl_FragCoord.xy * uInvSize;
    vec3 c = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
#ifdef WITH_BLOOM
    c += texture(uBloomTexture, uv).rgb * uBloom;
#endif
    c = c * uScale + (dot(c, uLuma) + uOffset);
    vec2 d = uv - 0.5;
    c = mix(c, uVignetteColor, uVignette * smoothstep(0.125, 0.6, dot(d, d)));
    oColor = vec4(c, 1.0);  // the 8-bit target clamps
}
)";

}  // namespace

// Builds the glow program, then the grading program without bloom (index 0) and with it (index 1),
// stopping at the first that fails so that no later build touches `error`. A failure releases what
// was built and leaves gl_ null.
bool PostPasses::Init(const Api& api, bool es, std::string& error) {
    gl_ = &api;
    glowProgram_ = BuildProgram(api, es, kFullScreenVertex, kGlowFragment, error);
    for (int bloom = 0; bloom < 2 && glowProgram_ && (bloom == 0 || grade_[0].program); ++bloom) {
        // The define has to stand before the shader's text, where the #ifdef tests it.
        const std::string body = std::string(bloom ? "#define WITH_BLOOM\n" : "") + kGradeFragment;
        Grade& g = grade_[bloom];
        g.program = BuildProgram(api, es, kFullScreenVertex, body.c_str(), error);
        if (!g.program) break;
        g.scene = api.GetUniformLocation(g.program, "uScene");
        // Without WITH_BLOOM the shader does not use uBloomTexture and uBloom, so their locations
        // are -1. GL ignores values set at -1, which lets Finish set the same uniforms for both
        // programs.
        g.bloomTexture = api.GetUniformLocation(g.program, "uBloomTexture");
        g.invSize = api.GetUniformLocation(g.program, "uInvSize");
        g.scale = api.GetUniformLocation(g.program, "uScale");
        g.luma = api.GetUniformLocation(g.program, "uLuma");
        g.offset = api.GetUniformLocation(g.program, "uOffset");
        g.vignette = api.GetUniformLocation(g.program, "uVignette");
        g.vignetteColor = api.GetUniformLocation(g.program, "uVignetteColor");
        g.bloom = api.GetUniformLocation(g.program, "uBloom");
    }
    if (!glowProgram_ || !grade_[0].program || !grade_[1].program) {
        Release();
        return false;
    }
    uGlowSource_ = api.GetUniformLocation(glowProgram_, "uSource");
    uGlowTexel_ = api.GetUniformLocation(glowProgram_, "uTexel");
    uGlowThreshold_ = api.GetUniformLocation(glowProgram_, "uThreshold");
    // Core profiles draw only with a vertex array bound, even one without attributes.
    api.GenVertexArrays(1, &emptyVao_);
    return true;
}

void PostPasses::Release() {
    // Null before Init and after an earlier Release. It is cleared last below, since DropTargets
    // still calls through it.
    if (!gl_) return;
    DropTargets();
    gl_->DeleteProgram(glowProgram_);
    for (Grade& g : grade_) gl_->DeleteProgram(g.program);
    gl_->DeleteVertexArrays(1, &emptyVao_);
    glowProgram_ = emptyVao_ = 0;
    grade_[0] = grade_[1] = Grade{};
    gl_ = nullptr;
}

GLuint PostPasses::Texture(int width, int height) {
    const Api& gl = *gl_;
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(kTexture2D, texture);
    gl.TexImage2D(kTexture2D, 0, static_cast<GLint>(kRgba8), width, height, 0, kRgba, kUnsignedByte, nullptr);
    // The default minifying filter wants mipmaps, which this texture has not got, so it must be
    // set for the texture to be readable. Linear filtering is also what makes each glow tap a mean
    // of 2 x 2 pixels, and clamping keeps taps past an edge from wrapping to the opposite side.
    gl.TexParameteri(kTexture2D, kTextureMinFilter, static_cast<GLint>(kLinear));
    gl.TexParameteri(kTexture2D, kTextureMagFilter, static_cast<GLint>(kLinear));
    gl.TexParameteri(kTexture2D, kTextureWrapS, static_cast<GLint>(kClampToEdge));
    gl.TexParameteri(kTexture2D, kTextureWrapT, static_cast<GLint>(kClampToEdge));
    return texture;
}

// Also clears up a half-built set: GL ignores the name 0 when deleting. Deleting a bound
// framebuffer puts the binding back to 0, so callers must bind again afterwards.
void PostPasses::DropTargets() {
    const Api& gl = *gl_;
    gl.DeleteFramebuffers(1, &drawFbo_);
    gl.DeleteRenderbuffers(1, &drawColor_);
    gl.DeleteRenderbuffers(1, &depth_);
    for (Pass* p : {&scene_, &glow_}) {
        gl.DeleteFramebuffers(1, &p->fbo);
        gl.DeleteTextures(1, &p->texture);
        *p = Pass{};
    }
    drawFbo_ = drawColor_ = depth_ = 0;
    width_ = height_ = 0;
    samples_ = -1;
}

// Returns at once if the targets already fit; otherwise it rebuilds them all and leaves one of the
// new framebuffers bound. The size is recorded only after every check has passed, so after a
// failure the next call tries afresh.
bool PostPasses::EnsureTargets(int width, int height, int samples) {
    if (scene_.fbo && width == width_ && height == height_ && samples == samples_) return true;
    DropTargets();
    const Api& gl = *gl_;
    auto pass = [&](Pass& p, int w, int h) {
        p.texture = Texture(w, h);
        gl.GenFramebuffers(1, &p.fbo);
        gl.BindFramebuffer(kFramebuffer, p.fbo);
        gl.FramebufferTexture2D(kFramebuffer, kColorAttachment0, kTexture2D, p.texture, 0);
    };
    // Rounded up, so a partial block at the edge still gets a texel: 1920 x 1080 gives 240 x 135,
    // and a width of 100 gives 13. At least 1, as a texture of size 0 cannot be drawn into.
    bloomWidth_ = std::max(1, (width + 7) / 8);
    bloomHeight_ = std::max(1, (height + 7) / 8);
    pass(glow_, bloomWidth_, bloomHeight_);
    bool ok = gl.CheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
    if (ok) {
        pass(scene_, width, height);
        // With several samples scene_ only receives the resolved colour, so it is checked here on
        // its own before drawFbo_ takes over the binding. Otherwise the scene is drawn straight
        // into scene_.
        if (samples > 1) {
            ok = gl.CheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
            gl.GenFramebuffers(1, &drawFbo_);
            gl.BindFramebuffer(kFramebuffer, drawFbo_);
            drawColor_ = MakeRenderbuffer(gl, kRgba8, samples, width, height);
            gl.FramebufferRenderbuffer(kFramebuffer, kColorAttachment0, kRenderbuffer, drawColor_);
        }
        // Attached to whichever framebuffer is bound now: drawFbo_ with several samples, else
        // scene_. Its sample count must match the colour buffer's for a multisampled framebuffer
        // to be complete.
        depth_ = MakeRenderbuffer(gl, kDepthComponent24, samples, width, height);
        gl.FramebufferRenderbuffer(kFramebuffer, kDepthAttachment, kRenderbuffer, depth_);
        ok = ok && gl.CheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
    }
    if (!ok) {
        DropTargets();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

bool PostPasses::BeginScene(int width, int height) {
    if (!gl_) return false;
    const Api& gl = *gl_;
    GLint outer = 0, samples = 0, maxSamples = 0;
    // The binding and its sample count have to be read before EnsureTargets, which may bind
    // framebuffers of its own.
    gl.GetIntegerv(kFramebufferBinding, &outer);
    gl.GetIntegerv(kSamples, &samples);
    gl.GetIntegerv(kMaxSamples, &maxSamples);
    // Limited to what renderbuffers can hold: 8 samples outside with a maximum of 4 gives 4.
    if (!EnsureTargets(width, height, std::min(samples, maxSamples))) {
        gl.BindFramebuffer(kFramebuffer, static_cast<GLuint>(outer));
        // A failing size is tried again at each call but logged only the first time.
        if (!warned_) {
            warned_ = true;
            LogLine("post-processing: cannot make a target of " + std::to_string(width) + "x" +
                    std::to_string(height) + "; drawn without it");
        }
        return false;
    }
    outer_ = outer;
    // Clearing the target and setting the viewport are left to the caller.
    gl.BindFramebuffer(kFramebuffer, drawFbo_ ? drawFbo_ : scene_.fbo);
    return true;
}

void PostPasses::Draw(GLuint texture) {
    const Api& gl = *gl_;
    gl.ActiveTexture(kTexture0);
    gl.BindTexture(kTexture2D, texture);
    // The vertex shader puts vertices 0, 1 and 2 at (-1, -1), (3, -1) and (-1, 3), a triangle that
    // holds the whole -1 to 1 square without a diagonal seam.
    gl.DrawArrays(kTriangles, 0, 3);
}

// Needs a BeginScene that returned true, for the targets, their size and the outer framebuffer.
int PostPasses::Finish(const PostProcessSettings& s) {
    const Api& gl = *gl_;
    gl.Disable(kDepthTest);
    gl.Disable(kBlend);
    gl.Disable(kCullFace);
    // The shaders cannot sample a multisampled renderbuffer, so its samples are first merged into
    // scene_'s texture. Such a blit needs equal rectangles and matching formats, here both kRgba8.
    if (drawFbo_) {
        gl.BindFramebuffer(kReadFramebuffer, drawFbo_);
        gl.BindFramebuffer(kDrawFramebuffer, scene_.fbo);
        gl.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, kColorBufferBit, kNearest);
    }
    gl.BindVertexArray(emptyVao_);
    int draws = 0;
    const bool bloom = s.bloom > 0.0f;
    if (bloom) {
        gl.Viewport(0, 0, bloomWidth_, bloomHeight_);
        gl.BindFramebuffer(kFramebuffer, glow_.fbo);
        gl.UseProgram(glowProgram_);
        gl.Uniform1i(uGlowSource_, 0);
        // The size of a scene pixel, not of a glow texel, because the taps step over the scene:
        // offsets -5, -3, -1, 1, 3 and 5 each way.
        gl.Uniform2f(uGlowTexel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
        // With a threshold of 0.8, a pixel whose brightest channel is 0.9 passes at half strength:
        // 0.1 / 0.2.
        gl.Uniform1f(uGlowThreshold_, s.bloomThreshold);
        Draw(scene_.texture);
        ++draws;
    }
    gl.BindFramebuffer(kFramebuffer, static_cast<GLuint>(outer_));
    gl.Viewport(0, 0, width_, height_);
    const Grade& g = grade_[bloom ? 1 : 0];
    gl.UseProgram(g.program);
    gl.Uniform1i(g.scene, 0);
    gl.Uniform1i(g.bloomTexture, 1);
    gl.Uniform2f(g.invSize, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    // contrast(saturation(tint(c))) = k (s t c + (1 - s) luma . (t c)) + (1 - k) / 2, per channel.
    const Vec3 tint(s.tint.r, s.tint.g, s.tint.b);
    // For example, white tint, saturation 0.5 and contrast 1.2 give a scale of 0.6, luma weights
    // that sum to 0.6 and an offset of -0.1. Mid-grey then stays put: 0.5 * 0.6 + 0.5 * 0.6 - 0.1
    // = 0.5.
    const float k = s.contrast;
    const Vec3 scale = k * s.saturation * tint;
    const Vec3 luma = k * (1.0f - s.saturation) * Vec3(0.2126f, 0.7152f, 0.0722f) * tint;
    gl.Uniform3fv(g.scale, 1, glm::value_ptr(scale));
    gl.Uniform3fv(g.luma, 1, glm::value_ptr(luma));
    gl.Uniform1f(g.offset, 0.5f * (1.0f - k));
    // At 1 the corners, where dot(d, d) is 0.5, go about 0.89 of the way to the colour, and the
    // middle of an edge about 0.17.
    gl.Uniform1f(g.vignette, s.vignette);
    const float vignetteColor[3] = {s.vignetteColor.r, s.vignetteColor.g, s.vignetteColor.b};
    gl.Uniform3fv(g.vignetteColor, 1, vignetteColor);
    gl.Uniform1f(g.bloom, s.bloom);
    // Unit 1 is bound before Draw, which switches to unit 0 for the scene.
    gl.ActiveTexture(kTexture1);
    gl.BindTexture(kTexture2D, glow_.texture);
    Draw(scene_.texture);
    return draws + 1;
}

}  // namespace host
