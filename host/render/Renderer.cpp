#include "host/render/Renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "host/Engine.h"
#include "host/Trace.h"
#include "host/render/DrawResources.h"
#include "host/render/FrameBuilder.h"
#include "host/render/FrameData.h"
#include "host/render/Gl.h"
#include "host/render/Mesh.h"

namespace host {

namespace {

using namespace gl;

// The same shader bodies serve both APIs; only the first lines differ.
constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\n";

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmission;
layout(location = 11) in vec4 iParams;
layout(location = 12) in vec4 iOutline;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out float vRim;
out vec4 vOutline;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = iColor;
    vEmission = iEmission;
    vRim = iParams.x;
    vOutline = iOutline;
    gl_Position = uViewProjection * world;
}
)";

// Wrapped diffuse (a soft terminator), a highlight that grows with shininess, a rim along the
// silhouette and a sky-to-ground tint of the ambient light: a soft, toy-like look. An optional
// outline band in a flat colour keeps small objects readable.
constexpr const char* kMeshFragment = R"(
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection[2];
uniform vec3 uLightColor[2];
uniform vec3 uAmbient;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in float vRim;
in vec4 vOutline;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPosition - vWorld);
    vec3 base = vColor.rgb;
    vec3 lit = base * uAmbient * (0.8 + 0.2 * n.y);
    float shininess = clamp(vEmission.a, 0.0, 1.0);
    for (int i = 0; i < 2; ++i) {
        vec3 l = -uLightDirection[i];
        float ndl = dot(n, l);
        lit += base * uLightColor[i] * clamp((ndl + 0.35) / 1.35, 0.0, 1.0);
        vec3 h = normalize(l + v);
        float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, shininess)) * shininess * step(0.0, ndl);
        lit += uLightColor[i] * specular * 0.6;
    }
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 2.5) * vRim;
    lit += mix(base, vec3(1.0), 0.5) * rim * 0.6;
    vec3 c = lit + vEmission.rgb;
    // Bright sides roll off instead of clipping, so they keep some of their colour.
    c = min(c, 0.8) + 0.2 * (1.0 - exp(-max(c - 0.8, 0.0) / 0.2));
    // The outline is painted unlit over the part of the surface that turns away from the camera,
    // so it reads the same on the lit and the shaded side. Its inner limit follows the change of
    // facing per pixel, which keeps it about a pixel and a half wide on a far, small object.
    float facing = dot(n, v);
    float inner = max(0.25, 3.0 * fwidth(facing));
    float edge = 1.0 - smoothstep(inner, inner + 0.2, facing);
    c = mix(c, vOutline.rgb, clamp(vOutline.a, 0.0, 1.0) * edge);
    oColor = vec4(c, vColor.a);
}
)";

constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Mode 1 reads the texel's alpha as a glyph's distance field, sharp at every size.
constexpr const char* kQuadFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in float vMode;
out vec4 oColor;
void main() {
    vec4 t = texture(uAtlas, vUv);
    if (vMode > 0.5) {
        float w = max(fwidth(t.a) * 0.75, 0.002);
        oColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, t.a));
    } else {
        oColor = t * vColor;
    }
    if (oColor.a <= 0.003) discard;
}
)";

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    bool closed = true;
};

struct Target {
    int width = 0, height = 0, samples = 0;
    GLuint drawFbo = 0, resolveFbo = 0;
    GLuint color = 0, depth = 0, resolveColor = 0;
};

}  // namespace

struct Renderer::Impl {
    Api gl{};
    bool ready = false;
    bool es = false;
    std::vector<std::string> warnings;
    DrawResources resources;
    MeshCache meshes;
    FrameBuilder builder{resources, meshes};
    FrameData frame;
    RenderStats stats;

    GLuint meshProgram = 0, quadProgram = 0;
    GLint uViewProjection = -1, uCameraPosition = -1, uLightDirection = -1, uLightColor = -1, uAmbient = -1;
    GLint uMatrix = -1, uAtlas = -1;
    std::vector<GpuMesh> gpuMeshes;
    GLuint instanceBuffer = 0;
    GLuint quadVao = 0, quadBuffer = 0;
    GLuint atlasTexture = 0;
    std::vector<QuadVertex> quadScratch;
    Target target;

    ~Impl() {
        if (!ready) return;
        for (GpuMesh& m : gpuMeshes) {
            gl.DeleteVertexArrays(1, &m.vao);
            gl.DeleteBuffers(1, &m.vertices);
            gl.DeleteBuffers(1, &m.indices);
        }
        gl.DeleteBuffers(1, &instanceBuffer);
        gl.DeleteVertexArrays(1, &quadVao);
        gl.DeleteBuffers(1, &quadBuffer);
        gl.DeleteTextures(1, &atlasTexture);
        gl.DeleteProgram(meshProgram);
        gl.DeleteProgram(quadProgram);
        DropTarget();
    }

    GLuint Compile(GLenum kind, const char* body, std::string& error) {
        const GLuint shader = gl.CreateShader(kind);
        const char* sources[2] = {es ? kEsHeader : kDesktopHeader, body};
        gl.ShaderSource(shader, 2, sources, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, kCompileStatus, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.GetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
            error = std::string("shader does not compile: ") + log;
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    }

    GLuint Link(const char* vertex, const char* fragment, std::string& error) {
        const GLuint vs = Compile(kVertexShader, vertex, error);
        if (!vs) return 0;
        const GLuint fs = Compile(kFragmentShader, fragment, error);
        if (!fs) {
            gl.DeleteShader(vs);
            return 0;
        }
        const GLuint program = gl.CreateProgram();
        gl.AttachShader(program, vs);
        gl.AttachShader(program, fs);
        gl.LinkProgram(program);
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        GLint ok = 0;
        gl.GetProgramiv(program, kLinkStatus, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.GetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
            error = std::string("shaders do not link: ") + log;
            gl.DeleteProgram(program);
            return 0;
        }
        return program;
    }

    void UploadAtlas() {
        const TextureAtlas& atlas = resources.atlas;
        gl.GenTextures(1, &atlasTexture);
        gl.BindTexture(kTexture2D, atlasTexture);
        gl.PixelStorei(kUnpackAlignment, 1);
        gl.TexImage2D(kTexture2D, 0, static_cast<GLint>(kRgba8), atlas.Width(), atlas.Height(), 0, kRgba,
                      kUnsignedByte, atlas.Pixels().data());
        gl.GenerateMipmap(kTexture2D);
        gl.TexParameteri(kTexture2D, kTextureMinFilter, static_cast<GLint>(kLinearMipmapLinear));
        gl.TexParameteri(kTexture2D, kTextureMagFilter, static_cast<GLint>(kLinear));
        gl.TexParameteri(kTexture2D, kTextureWrapS, static_cast<GLint>(kClampToEdge));
        gl.TexParameteri(kTexture2D, kTextureWrapT, static_cast<GLint>(kClampToEdge));
    }

    void SetUpQuads() {
        gl.GenVertexArrays(1, &quadVao);
        gl.GenBuffers(1, &quadBuffer);
        gl.BindVertexArray(quadVao);
        gl.BindBuffer(kArrayBuffer, quadBuffer);
        const GLsizei stride = sizeof(QuadVertex);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, kFloat, 0, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 2, kFloat, 0, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 4, kUnsignedByte, 1, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, rgba)));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 1, kFloat, 0, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, mode)));
        gl.BindVertexArray(0);
    }

    // Meshes are uploaded the first frame they are drawn, in the cache's slot order.
    void UploadNewMeshes() {
        while (gpuMeshes.size() < meshes.Size()) {
            const size_t slot = gpuMeshes.size();
            const MeshData& data = meshes.At(slot);
            GpuMesh m;
            std::vector<float> interleaved;
            interleaved.reserve(data.positions.size() * 6);
            for (size_t i = 0; i < data.positions.size(); ++i) {
                const Vec3 p = data.positions[i], n = data.normals[i];
                interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            }
            gl.GenVertexArrays(1, &m.vao);
            gl.GenBuffers(1, &m.vertices);
            gl.GenBuffers(1, &m.indices);
            gl.BindVertexArray(m.vao);
            gl.BindBuffer(kArrayBuffer, m.vertices);
            gl.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                          interleaved.data(), kStaticDraw);
            gl.EnableVertexAttribArray(0);
            gl.VertexAttribPointer(0, 3, kFloat, 0, 6 * sizeof(float), nullptr);
            gl.EnableVertexAttribArray(1);
            gl.VertexAttribPointer(1, 3, kFloat, 0, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
            gl.BindBuffer(kElementArrayBuffer, m.indices);
            gl.BufferData(kElementArrayBuffer, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                          data.indices.data(), kStaticDraw);
            for (GLuint a = 2; a <= 12; ++a) {
                gl.EnableVertexAttribArray(a);
                gl.VertexAttribDivisor(a, 1);
            }
            gl.BindVertexArray(0);
            m.indexCount = static_cast<GLsizei>(data.indices.size());
            m.closed = data.closed;
            gpuMeshes.push_back(m);
        }
    }

    void PointInstances(size_t firstInstance) {
        const size_t base = firstInstance * sizeof(MeshInstance);
        const GLsizei stride = sizeof(MeshInstance);
        auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        for (GLuint c = 0; c < 4; ++c)
            gl.VertexAttribPointer(2 + c, 4, kFloat, 0, stride, at(offsetof(MeshInstance, model) + c * 16));
        for (GLuint c = 0; c < 3; ++c)
            gl.VertexAttribPointer(6 + c, 3, kFloat, 0, stride, at(offsetof(MeshInstance, normal) + c * 12));
        gl.VertexAttribPointer(9, 4, kFloat, 0, stride, at(offsetof(MeshInstance, color)));
        gl.VertexAttribPointer(10, 4, kFloat, 0, stride, at(offsetof(MeshInstance, emission)));
        gl.VertexAttribPointer(11, 4, kFloat, 0, stride, at(offsetof(MeshInstance, params)));
        gl.VertexAttribPointer(12, 4, kFloat, 0, stride, at(offsetof(MeshInstance, outline)));
    }

    void DrawMeshes() {
        gl.UseProgram(meshProgram);
        gl.UniformMatrix4fv(uViewProjection, 1, 0, glm::value_ptr(frame.viewProjection));
        gl.Uniform3fv(uCameraPosition, 1, glm::value_ptr(frame.cameraPosition));
        const float dirs[6] = {frame.lightDirection[0].x, frame.lightDirection[0].y, frame.lightDirection[0].z,
                               frame.lightDirection[1].x, frame.lightDirection[1].y, frame.lightDirection[1].z};
        const float colors[6] = {frame.lightColor[0].x, frame.lightColor[0].y, frame.lightColor[0].z,
                                 frame.lightColor[1].x, frame.lightColor[1].y, frame.lightColor[1].z};
        gl.Uniform3fv(uLightDirection, 2, dirs);
        gl.Uniform3fv(uLightColor, 2, colors);
        gl.Uniform3fv(uAmbient, 1, glm::value_ptr(frame.ambient));
        gl.BindBuffer(kArrayBuffer, instanceBuffer);
        gl.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(frame.instances.size() * sizeof(MeshInstance)),
                      frame.instances.data(), kStreamDraw);
        gl.CullFace(kBack);
        for (const MeshBatch& batch : frame.batches) {
            const GpuMesh& m = gpuMeshes[batch.mesh];
            if (m.closed) gl.Enable(kCullFace);
            else gl.Disable(kCullFace);
            // The view flips handedness (forward is +z on objects, -z in GL), so outward faces
            // wind clockwise on screen; a mirroring scale flips them back.
            gl.FrontFace(batch.mirrored ? kCcw : kCw);
            if (batch.transparent) {
                gl.Enable(kBlend);
                gl.DepthMask(0);
            } else {
                gl.Disable(kBlend);
                gl.DepthMask(1);
            }
            gl.BindVertexArray(m.vao);
            PointInstances(static_cast<size_t>(batch.firstInstance));
            gl.DrawElementsInstanced(kTriangles, m.indexCount, kUnsignedInt, nullptr, batch.instanceCount);
            ++stats.drawCalls;
            ++stats.meshBatches;
            stats.meshInstances += batch.instanceCount;
        }
        gl.Disable(kCullFace);
        gl.DepthMask(1);
    }

    void DrawQuads() {
        const size_t lines = frame.lineVertices.size(), world = frame.worldVertices.size(), ui = frame.uiVertices.size();
        if (lines + world + ui == 0) return;
        quadScratch.clear();
        quadScratch.insert(quadScratch.end(), frame.lineVertices.begin(), frame.lineVertices.end());
        quadScratch.insert(quadScratch.end(), frame.worldVertices.begin(), frame.worldVertices.end());
        quadScratch.insert(quadScratch.end(), frame.uiVertices.begin(), frame.uiVertices.end());
        gl.UseProgram(quadProgram);
        gl.ActiveTexture(kTexture0);
        gl.BindTexture(kTexture2D, atlasTexture);
        gl.Uniform1i(uAtlas, 0);
        gl.BindVertexArray(quadVao);
        gl.BindBuffer(kArrayBuffer, quadBuffer);
        gl.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(quadScratch.size() * sizeof(QuadVertex)),
                      quadScratch.data(), kStreamDraw);
        gl.Disable(kCullFace);
        gl.Enable(kBlend);
        const Mat4 identity(1.0f);
        auto draw = [&](size_t first, size_t count) {
            gl.DrawArrays(kTriangles, static_cast<GLint>(first), static_cast<GLsizei>(count));
            ++stats.drawCalls;
        };
        if (frame.hasCamera && lines + world > 0) {
            gl.UniformMatrix4fv(uMatrix, 1, 0, glm::value_ptr(frame.viewProjection));
            gl.Enable(kDepthTest);
            if (lines > 0) {
                gl.DepthMask(1);
                draw(0, lines);
            }
            if (world > 0) {
                gl.DepthMask(0);
                draw(lines, world);
            }
        }
        if (ui > 0) {
            gl.UniformMatrix4fv(uMatrix, 1, 0, glm::value_ptr(identity));
            gl.Disable(kDepthTest);
            draw(lines + world, ui);
        }
        stats.lineTriangles = static_cast<int>(lines / 3);
        stats.worldTriangles = static_cast<int>(world / 3);
        stats.uiTriangles = static_cast<int>(ui / 3);
        gl.DepthMask(1);
    }

    void Draw(int width, int height) {
        stats = RenderStats{};
        gl.Viewport(0, 0, width, height);
        gl.DepthMask(1);
        gl.Disable(kBlend);
        gl.BlendFuncSeparate(kSrcAlpha, kOneMinusSrcAlpha, kOne, kOneMinusSrcAlpha);
        gl.ClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
        gl.Clear(kColorBufferBit | kDepthBufferBit);
        gl.Enable(kDepthTest);
        gl.DepthFunc(kLequal);
        UploadNewMeshes();
        if (frame.hasCamera && !frame.instances.empty()) DrawMeshes();
        DrawQuads();
        gl.BindVertexArray(0);
        gl.UseProgram(0);
        gl.Disable(kBlend);
        gl.Enable(kDepthTest);
    }

    void DropTarget() {
        gl.DeleteFramebuffers(1, &target.drawFbo);
        gl.DeleteFramebuffers(1, &target.resolveFbo);
        gl.DeleteRenderbuffers(1, &target.color);
        gl.DeleteRenderbuffers(1, &target.depth);
        gl.DeleteRenderbuffers(1, &target.resolveColor);
        target = Target{};
    }

    GLuint Renderbuffer(GLenum format, int samples, int width, int height) {
        GLuint rb = 0;
        gl.GenRenderbuffers(1, &rb);
        gl.BindRenderbuffer(kRenderbuffer, rb);
        if (samples > 1) gl.RenderbufferStorageMultisample(kRenderbuffer, samples, format, width, height);
        else gl.RenderbufferStorage(kRenderbuffer, format, width, height);
        return rb;
    }

    // A multisampled target resolved into a plain one for reading; a plain one alone where the
    // context offers no multisampling.
    bool EnsureTarget(int width, int height, std::string& error) {
        if (target.drawFbo && target.width == width && target.height == height) return true;
        DropTarget();
        GLint maxSamples = 0;
        gl.GetIntegerv(kMaxSamples, &maxSamples);
        target.samples = std::min(4, static_cast<int>(maxSamples));
        target.width = width;
        target.height = height;
        gl.GenFramebuffers(1, &target.drawFbo);
        gl.BindFramebuffer(kFramebuffer, target.drawFbo);
        target.color = Renderbuffer(kRgba8, target.samples, width, height);
        gl.FramebufferRenderbuffer(kFramebuffer, kColorAttachment0, kRenderbuffer, target.color);
        target.depth = Renderbuffer(kDepthComponent24, target.samples, width, height);
        gl.FramebufferRenderbuffer(kFramebuffer, kDepthAttachment, kRenderbuffer, target.depth);
        bool ok = gl.CheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
        if (ok && target.samples > 1) {
            gl.GenFramebuffers(1, &target.resolveFbo);
            gl.BindFramebuffer(kFramebuffer, target.resolveFbo);
            target.resolveColor = Renderbuffer(kRgba8, 0, width, height);
            gl.FramebufferRenderbuffer(kFramebuffer, kColorAttachment0, kRenderbuffer, target.resolveColor);
            ok = gl.CheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
        }
        if (!ok) {
            error = "cannot make an offscreen target of " + std::to_string(width) + "x" + std::to_string(height);
            DropTarget();
        }
        return ok;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Ready() const { return impl_->ready; }
bool Renderer::IsEs() const { return impl_->es; }
const std::vector<std::string>& Renderer::Warnings() const { return impl_->warnings; }
const RenderStats& Renderer::LastFrameStats() const { return impl_->stats; }

bool Renderer::Init(const std::string& assetsRoot, std::string& error) {
    if (impl_->ready) return true;
    impl_ = std::make_unique<Impl>();  // nothing left over from a failed attempt
    Impl& r = *impl_;
    if (!LoadApi(r.gl, error)) return false;
    const auto* version = reinterpret_cast<const char*>(r.gl.GetString(kVersion));
    if (!version) {
        error = "no current OpenGL context";
        return false;
    }
    r.es = std::strstr(version, "OpenGL ES") != nullptr;
    if (!r.resources.Build(assetsRoot, r.warnings, error)) return false;
    r.meshProgram = r.Link(kMeshVertex, kMeshFragment, error);
    if (!r.meshProgram) return false;
    r.quadProgram = r.Link(kQuadVertex, kQuadFragment, error);
    if (!r.quadProgram) {
        r.gl.DeleteProgram(r.meshProgram);
        return false;
    }
    r.uViewProjection = r.gl.GetUniformLocation(r.meshProgram, "uViewProjection");
    r.uCameraPosition = r.gl.GetUniformLocation(r.meshProgram, "uCameraPosition");
    r.uLightDirection = r.gl.GetUniformLocation(r.meshProgram, "uLightDirection");
    r.uLightColor = r.gl.GetUniformLocation(r.meshProgram, "uLightColor");
    r.uAmbient = r.gl.GetUniformLocation(r.meshProgram, "uAmbient");
    r.uMatrix = r.gl.GetUniformLocation(r.quadProgram, "uMatrix");
    r.uAtlas = r.gl.GetUniformLocation(r.quadProgram, "uAtlas");
    r.gl.GenBuffers(1, &r.instanceBuffer);
    r.SetUpQuads();
    r.UploadAtlas();
    r.ready = true;
    return true;
}

void Renderer::RenderFrame(Engine& engine, int width, int height) {
    if (!impl_->ready || width <= 0 || height <= 0) return;
    impl_->builder.Build(engine, width, height, impl_->frame);
    impl_->Draw(width, height);
}

bool Renderer::RenderToPixels(Engine& engine, int width, int height, std::vector<uint8_t>& rgba, std::string& error) {
    Impl& r = *impl_;
    if (!r.ready) {
        error = "the renderer is not set up";
        return false;
    }
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        error = "picture size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return false;
    }
    // Forget errors left by earlier drawing, so the check below speaks for this picture only.
    for (int i = 0; i < 16 && r.gl.GetError() != kNoError; ++i) {
    }
    GLint previous = 0;
    r.gl.GetIntegerv(kFramebufferBinding, &previous);
    if (!r.EnsureTarget(width, height, error)) {
        r.gl.BindFramebuffer(kFramebuffer, static_cast<GLuint>(previous));
        return false;
    }
    r.gl.BindFramebuffer(kFramebuffer, r.target.drawFbo);
    RenderFrame(engine, width, height);
    if (r.target.resolveFbo) {
        r.gl.BindFramebuffer(kReadFramebuffer, r.target.drawFbo);
        r.gl.BindFramebuffer(kDrawFramebuffer, r.target.resolveFbo);
        r.gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, kColorBufferBit, kNearest);
        r.gl.BindFramebuffer(kFramebuffer, r.target.resolveFbo);
    }
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    r.gl.PixelStorei(kPackAlignment, 1);
    r.gl.ReadPixels(0, 0, width, height, kRgba, kUnsignedByte, rgba.data());
    r.gl.BindFramebuffer(kFramebuffer, static_cast<GLuint>(previous));
    // GL reads bottom row first.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    if (r.gl.GetError() != kNoError) {
        error = "OpenGL reported an error while drawing the picture";
        return false;
    }
    return true;
}

bool Renderer::RenderToPng(Engine& engine, int width, int height, const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    if (!RenderToPixels(engine, width, height, rgba, error)) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = path + ": cannot write the picture";
        return false;
    }
    Trace& trace = engine.GetTrace();
    if (trace.Enabled())
        trace.Event("screenshot")
            .Field("path", path)
            .Field("width", width)
            .Field("height", height)
            .Field("drawCalls", impl_->stats.drawCalls);
    return true;
}

void Renderer::Finish() {
    if (impl_->ready) impl_->gl.Finish();
}

}  // namespace host
