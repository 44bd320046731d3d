/*
 * Turns the engine's scene into pixels. RenderFrame has the FrameBuilder fill one FrameData held
 * in Impl, and Draw then uploads it and issues the draws in a fixed order: opaque meshes,
 * outlines, see-through meshes, lines, world sprites, post-processing, UI. Init has to succeed
 * first: until then `ready` is false and drawing either does nothing or returns an error. The
 * offscreen path binds its own target, runs the same RenderFrame, resolves the samples where there
 * are several, reads the pixels back and flips the rows.
 */
#include "host/render/Renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "host/Engine.h"
#include "host/Trace.h"
#include "host/render/DrawResources.h"
#include "host/render/FrameBuilder.h"
#include "host/render/FrameData.h"
#include "host/render/Gl.h"
#include "host/render/Mesh.h"
#include "host/render/PostPasses.h"

namespace host {

namespace {

using namespace gl;

// The vertex position and the per-instance pose and colour that the mesh and outline programs share.
constexpr const char* kMeshInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
)";

// The attribute locations are a contract with UploadNewMeshes (0, 1 and 13, per vertex) and
// PointInstances (2 to 12, per instance): a change here must be made there too. Normals go through
// their own 3x3 matrix, not through the model matrix, and the fragment shader normalizes them.
const std::string kMeshVertex = std::string(kMeshInstanceInputs) + R"(
layout(location = 1) in vec3 aNormal;
layout(location = 10) in vec4 iEmission;
layout(location = 11) in vec4 iParams;
layout(location = 12) in vec4 iOutline;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec2 vParams;
out vec4 vOutline;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = iColor;
    vEmission = iEmission;
    vParams = iParams.xy;
    vOutline = iOutline;
    gl_Position = uViewProjection * world;
}
)";

// Wrapped diffuse (a soft terminator), a highlight that grows with shininess, a rim along the
// silhouette and a sky-to-ground tint of the ambient light: a soft, toy-like look. An optional
// outline band in a flat colour keeps small objects readable; a flash turns it all towards white.
constexpr const char* kMeshFragment = R"(
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection[2];
uniform vec3 uLightColor[2];
uniform vec3 uAmbient;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec2 vParams;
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
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 2.5) * vParams.x;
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
    c = mix(c, vec3(1.0), clamp(vParams.y, 0.0, 1.0));
    oColor = vec4(c, vColor.a);
}
)";

// The surface pushed out along its welded normals, by world units or (in clip space) by pixels
// of the picture; only its back faces are drawn, so the mesh itself covers all but the rim.
const std::string kOutlineVertex = std::string(kMeshInstanceInputs) + R"(
layout(location = 11) in vec4 iParams;
layout(location = 13) in vec3 aWelded;
uniform mat4 uViewProjection;
uniform vec2 uViewport;
out vec4 vColor;
void main() {
    vec3 n = mat3(iNormal0, iNormal1, iNormal2) * aWelded;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0);
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vColor = iColor;
    if (iParams.y < 0.5) {
        gl_Position = uViewProjection * vec4(world.xyz + n * iParams.x, 1.0);
    } else {
        vec4 clip = uViewProjection * world;
        vec4 along = uViewProjection * vec4(n, 0.0);
        // Where the point moves on screen as it moves along n, in pixels (up to a positive factor).
        vec2 screen = (along.xy * clip.w - clip.xy * along.w) * uViewport;
        float s = length(screen);
        if (s > 1e-9) clip.xy += screen / s * (2.0 * iParams.x / uViewport) * clip.w;
        gl_Position = clip;
    }
}
)";

// No lighting here, but the alpha matters: DrawMeshes turns blending on for this pass, so a
// translucent outline mixes with what is already drawn.
constexpr const char* kOutlineFragment = R"(
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
}
)";

// One program serves lines, world sprites, text and UI. uMatrix is the camera's view-projection
// for the scene part and the identity for the UI, so UI vertices have to arrive in clip space. The
// locations match those in SetUpQuads.
constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aEffect;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out float vMode;
out vec4 vEffect;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    vEffect = aEffect;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Mode 1 reads the texel's alpha as a glyph's distance field, sharp at every size. The effect adds
// its colour and turns the result towards white where the texel shows (alpha stays).
constexpr const char* kQuadFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in float vMode;
in vec4 vEffect;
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
    oColor.rgb = mix(min(oColor.rgb + vEffect.rgb, 1.0), vec3(1.0), vEffect.a);
}
)";

// Plain GL names without a destructor, so copies are harmless and ~Impl does the freeing. `closed`
// decides culling in DrawMeshes: an open mesh is drawn from both sides, and the fragment shader
// turns its normal round on the back.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    bool closed = true;
};

// Drawing goes to drawFbo. A resolveFbo of 0 means there is no separate copy to resolve into, and
// RenderToPixels then reads drawFbo itself.
struct Target {
    int width = 0, height = 0, samples = 0;
    GLuint drawFbo = 0, resolveFbo = 0;
    GLuint color = 0, depth = 0, resolveColor = 0;
};

}  // namespace

// `builder` is constructed from `resources` and `meshes`, and members are initialized in
// declaration order, so both must stay declared above it.
struct Renderer::Impl {
    Api gl{};
    // Set as the very last step of Init, so it vouches for the loaded entry points, the programs,
    // the buffers and the atlas together.
    bool ready = false;
    bool es = false;
    std::vector<std::string> warnings;
    DrawResources resources;
    MeshCache meshes;
    FrameBuilder builder{resources, meshes};
    FrameData frame;
    RenderStats stats;
    std::string statusLine;

    GLuint meshProgram = 0, quadProgram = 0, outlineProgram = 0;
    // -1 is also what GL returns for a uniform the linked program does not use, and it ignores
    // writes to that location, so no check is needed before setting one.
    GLint uViewProjection = -1, uCameraPosition = -1, uLightDirection = -1, uLightColor = -1, uAmbient = -1;
    GLint uOutlineViewProjection = -1, uOutlineViewport = -1;
    GLint uMatrix = -1, uAtlas = -1;
    // Runs parallel to the slots of `meshes`: a batch's `mesh` number indexes both.
    std::vector<GpuMesh> gpuMeshes;
    GLuint instanceBuffer = 0;
    GLuint quadVao = 0, quadBuffer = 0;
    GLuint atlasTexture = 0;
    // Kept between frames so that UploadQuads can reuse its capacity instead of allocating each
    // time.
    std::vector<QuadVertex> quadScratch;
    Target target;
    PostPasses post;

    // Before Init completes the `gl` table may still be empty, and a call through it would crash.
    // Init itself deletes the programs it built when a later step fails.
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
        gl.DeleteProgram(outlineProgram);
        post.Release();
        DropTarget();
    }

    // Runs once, at the end of Init, so the atlas must hold its sprites and glyphs by then: a
    // picture added afterwards would not reach this texture.
    void UploadAtlas() {
        const TextureAtlas& atlas = resources.atlas;
        gl.GenTextures(1, &atlasTexture);
        gl.BindTexture(kTexture2D, atlasTexture);
        // The atlas rows are stored without padding, which is what an alignment of 1 tells GL.
        gl.PixelStorei(kUnpackAlignment, 1);
        gl.TexImage2D(kTexture2D, 0, static_cast<GLint>(kRgba8), atlas.Width(), atlas.Height(), 0, kRgba,
                      kUnsignedByte, atlas.Pixels().data());
        // The mipmaps are made from level 0, so this has to follow the upload. The minifying
        // filter below reads them, and without a full chain the texture would count as incomplete.
        gl.GenerateMipmap(kTexture2D);
        gl.TexParameteri(kTexture2D, kTextureMinFilter, static_cast<GLint>(kLinearMipmapLinear));
        gl.TexParameteri(kTexture2D, kTextureMagFilter, static_cast<GLint>(kLinear));
        gl.TexParameteri(kTexture2D, kTextureWrapS, static_cast<GLint>(kClampToEdge));
        gl.TexParameteri(kTexture2D, kTextureWrapT, static_cast<GLint>(kClampToEdge));
    }

    // The vertex array remembers which buffer was bound at each VertexAttribPointer call.
    // quadBuffer must therefore be bound first, and UploadQuads can later replace its contents
    // without setting the layout again.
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
        // The 1 asks for normalized bytes: 0 to 255 reaches the shader as 0.0 to 1.0, so 51
        // arrives as 0.2.
        gl.VertexAttribPointer(2, 4, kUnsignedByte, 1, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, rgba)));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 1, kFloat, 0, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, mode)));
        gl.EnableVertexAttribArray(4);
        gl.VertexAttribPointer(4, 4, kUnsignedByte, 1, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, effect)));
        gl.BindVertexArray(0);
    }

    // Meshes are uploaded the first frame they are drawn, in the cache's slot order.
    void UploadNewMeshes() {
        // The number of uploaded meshes doubles as the next slot to upload. This holds as long as
        // the cache only appends: a mesh that changed or moved to another slot after its upload
        // would still be drawn from the old buffers.
        while (gpuMeshes.size() < meshes.Size()) {
            const size_t slot = gpuMeshes.size();
            const MeshData& data = meshes.At(slot);
            GpuMesh m;
            // One welded normal per vertex, read with the same index as the positions and normals,
            // so all three arrays need the same length. Only the outline program reads it, at
            // location 13.
            const std::vector<Vec3> welded = WeldedNormals(data);
            std::vector<float> interleaved;
            interleaved.reserve(data.positions.size() * 9);
            for (size_t i = 0; i < data.positions.size(); ++i) {
                const Vec3 p = data.positions[i], n = data.normals[i], w = welded[i];
                interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, w.x, w.y, w.z});
            }
            gl.GenVertexArrays(1, &m.vao);
            gl.GenBuffers(1, &m.vertices);
            gl.GenBuffers(1, &m.indices);
            gl.BindVertexArray(m.vao);
            gl.BindBuffer(kArrayBuffer, m.vertices);
            gl.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                          interleaved.data(), kStaticDraw);
            // Nine floats per vertex, 36 bytes: position at byte 0, normal at 12, welded normal at
            // 24.
            const GLsizei stride = 9 * sizeof(float);
            gl.EnableVertexAttribArray(0);
            gl.VertexAttribPointer(0, 3, kFloat, 0, stride, nullptr);
            gl.EnableVertexAttribArray(1);
            gl.VertexAttribPointer(1, 3, kFloat, 0, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
            gl.EnableVertexAttribArray(13);
            gl.VertexAttribPointer(13, 3, kFloat, 0, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
            // The index buffer binding is stored in the vertex array, so it must be made while
            // m.vao is bound. DrawBatch relies on it and binds no index buffer of its own.
            gl.BindBuffer(kElementArrayBuffer, m.indices);
            gl.BufferData(kElementArrayBuffer, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                          data.indices.data(), kStaticDraw);
            // A divisor of 1 steps these attributes once per instance, while 0, 1 and 13 keep
            // stepping per vertex. Their pointers are left for PointInstances, because the offset
            // differs with each batch.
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

    // GL 3.3 and ES 3.0 have no draw call that starts at a given instance, so the attributes
    // themselves are moved to the batch's first one. The batch's vertex array must be bound, and
    // instanceBuffer must be the current array buffer, since VertexAttribPointer captures that
    // binding. A batch starting at instance 3 begins 3 * sizeof(MeshInstance) bytes in.
    void PointInstances(size_t firstInstance) {
        const size_t base = firstInstance * sizeof(MeshInstance);
        const GLsizei stride = sizeof(MeshInstance);
        auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        // Attributes hold at most four floats, so the matrix goes in as columns of 16 bytes:
        // column 2 sits 32 bytes into `model` and feeds location 4.
        for (GLuint c = 0; c < 4; ++c)
            gl.VertexAttribPointer(2 + c, 4, kFloat, 0, stride, at(offsetof(MeshInstance, model) + c * 16));
        // The normal matrix is packed in columns of 12 bytes, without padding to 16: column 2 sits
        // 24 bytes in and feeds location 8.
        for (GLuint c = 0; c < 3; ++c)
            gl.VertexAttribPointer(6 + c, 3, kFloat, 0, stride, at(offsetof(MeshInstance, normal) + c * 12));
        gl.VertexAttribPointer(9, 4, kFloat, 0, stride, at(offsetof(MeshInstance, color)));
        gl.VertexAttribPointer(10, 4, kFloat, 0, stride, at(offsetof(MeshInstance, emission)));
        gl.VertexAttribPointer(11, 4, kFloat, 0, stride, at(offsetof(MeshInstance, params)));
        gl.VertexAttribPointer(12, 4, kFloat, 0, stride, at(offsetof(MeshInstance, outline)));
    }

    // Draws solid and outline batches alike with the program and state the caller has set. Binding
    // the vertex array leaves the array buffer binding alone, so the instance buffer bound in
    // DrawMeshes is still current for PointInstances.
    void DrawBatch(const MeshBatch& batch) {
        const GpuMesh& m = gpuMeshes[batch.mesh];
        gl.BindVertexArray(m.vao);
        PointInstances(static_cast<size_t>(batch.firstInstance));
        gl.DrawElementsInstanced(kTriangles, m.indexCount, kUnsignedInt, nullptr, batch.instanceCount);
        ++stats.drawCalls;
    }

    // Uniform writes go to the program in use, so UseProgram comes first. DrawMeshes calls this
    // again after the outline pass has switched programs.
    void UseMeshProgram() {
        gl.UseProgram(meshProgram);
        gl.UniformMatrix4fv(uViewProjection, 1, 0, glm::value_ptr(frame.viewProjection));
        gl.Uniform3fv(uCameraPosition, 1, glm::value_ptr(frame.cameraPosition));
        // The shader's two-element vec3 arrays take six consecutive floats: 0 to 2 for the first
        // light, 3 to 5 for the second.
        const float dirs[6] = {frame.lightDirection[0].x, frame.lightDirection[0].y, frame.lightDirection[0].z,
                               frame.lightDirection[1].x, frame.lightDirection[1].y, frame.lightDirection[1].z};
        const float colors[6] = {frame.lightColor[0].x, frame.lightColor[0].y, frame.lightColor[0].z,
                                 frame.lightColor[1].x, frame.lightColor[1].y, frame.lightColor[1].z};
        gl.Uniform3fv(uLightDirection, 2, dirs);
        gl.Uniform3fv(uLightColor, 2, colors);
        gl.Uniform3fv(uAmbient, 1, glm::value_ptr(frame.ambient));
    }

    // Opaque meshes, then the outlines (so the meshes hide all of them but the rim), then the
    // see-through meshes over both.
    void DrawMeshes(int width, int height) {
        // Solid and outline batches both index into this one buffer, replaced whole each frame. It
        // must stay the bound array buffer until the last DrawBatch.
        gl.BindBuffer(kArrayBuffer, instanceBuffer);
        gl.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(frame.instances.size() * sizeof(MeshInstance)),
                      frame.instances.data(), kStreamDraw);
        UseMeshProgram();
        // Relies on the builder placing opaque batches before see-through ones, as everything from
        // the first see-through batch on goes to the second pass. With none, this is end() and
        // that pass draws nothing.
        const auto firstSeeThrough = std::find_if(frame.batches.begin(), frame.batches.end(),
                                                  [](const MeshBatch& b) { return b.transparent; });
        auto drawMeshes = [&](auto first, auto last) {
            for (auto it = first; it != last; ++it) {
                const MeshBatch& batch = *it;
                if (gpuMeshes[batch.mesh].closed) gl.Enable(kCullFace);
                else gl.Disable(kCullFace);
                gl.CullFace(kBack);
                // The view flips handedness (forward is +z on objects, -z in GL), so outward faces
                // wind clockwise on screen; a mirroring scale flips them back.
                gl.FrontFace(batch.mirrored ? kCcw : kCw);
                if (batch.transparent) {
                    gl.Enable(kBlend);
                    // See-through surfaces are still tested against the opaque depth but do not
                    // write their own, so one of them cannot cut away another that is drawn after
                    // it.
                    gl.DepthMask(0);
                } else {
                    gl.Disable(kBlend);
                    gl.DepthMask(1);
                }
                DrawBatch(batch);
                ++stats.meshBatches;
                stats.meshInstances += batch.instanceCount;
            }
        };
        drawMeshes(frame.batches.begin(), firstSeeThrough);
        if (!frame.outlineBatches.empty()) {
            gl.UseProgram(outlineProgram);
            gl.UniformMatrix4fv(uOutlineViewProjection, 1, 0, glm::value_ptr(frame.viewProjection));
            gl.Uniform2f(uOutlineViewport, static_cast<float>(width), static_cast<float>(height));
            gl.Enable(kCullFace);
            gl.CullFace(kFront);
            gl.Enable(kBlend);
            // Outlines write depth, so a see-through mesh lying behind a rim fails the depth test
            // there and does not paint over it.
            gl.DepthMask(1);
            for (const MeshBatch& batch : frame.outlineBatches) {
                gl.FrontFace(batch.mirrored ? kCcw : kCw);
                DrawBatch(batch);
                stats.outlineInstances += batch.instanceCount;
            }
            gl.CullFace(kBack);
            // The see-through pass below needs the mesh program back.
            UseMeshProgram();
        }
        drawMeshes(firstSeeThrough, frame.batches.end());
        // The state is handed back with depth writes on, whatever the last batch used.
        gl.Disable(kCullFace);
        gl.DepthMask(1);
    }

    // Lines, world sprites and the UI go up in one buffer, drawn in two parts (the scene's, then the
    // UI after any post-processing).
    void UploadQuads() {
        // The order lines, world, UI fixes where each part starts, and DrawSceneQuads and
        // DrawUiQuads work out the same offsets from the same sizes. With 6, 12 and 6 vertices the
        // parts start at 0, 6 and 18 and count as 2, 4 and 2 triangles.
        const size_t lines = frame.lineVertices.size(), world = frame.worldVertices.size(), ui = frame.uiVertices.size();
        stats.lineTriangles = static_cast<int>(lines / 3);
        stats.worldTriangles = static_cast<int>(world / 3);
        stats.uiTriangles = static_cast<int>(ui / 3);
        // The buffer keeps last frame's vertices in this case, but no draw reads them, because
        // both quad passes return on empty lists.
        if (lines + world + ui == 0) return;
        quadScratch.clear();
        quadScratch.insert(quadScratch.end(), frame.lineVertices.begin(), frame.lineVertices.end());
        quadScratch.insert(quadScratch.end(), frame.worldVertices.begin(), frame.worldVertices.end());
        quadScratch.insert(quadScratch.end(), frame.uiVertices.begin(), frame.uiVertices.end());
        gl.BindBuffer(kArrayBuffer, quadBuffer);
        gl.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(quadScratch.size() * sizeof(QuadVertex)),
                      quadScratch.data(), kStreamDraw);
    }

    // Sets everything the quads need except the depth state, which the callers choose. Binding it
    // all afresh means the UI pass does not depend on what the post-processing in between left
    // bound.
    void UseQuadProgram(const Mat4& matrix) {
        gl.UseProgram(quadProgram);
        gl.ActiveTexture(kTexture0);
        gl.BindTexture(kTexture2D, atlasTexture);
        gl.Uniform1i(uAtlas, 0);
        gl.UniformMatrix4fv(uMatrix, 1, 0, glm::value_ptr(matrix));
        gl.BindVertexArray(quadVao);
        gl.Disable(kCullFace);
        gl.Enable(kBlend);
    }

    void DrawQuadRange(size_t first, size_t count) {
        gl.DrawArrays(kTriangles, static_cast<GLint>(first), static_cast<GLsizei>(count));
        ++stats.drawCalls;
    }

    // Without a camera there is no view to place lines and sprites in, so they are skipped while
    // the UI is still drawn. Lines write depth; sprites only test it, so the faint edge of one
    // does not block the next.
    void DrawSceneQuads() {
        const size_t lines = frame.lineVertices.size(), world = frame.worldVertices.size();
        if (!frame.hasCamera || lines + world == 0) return;
        UseQuadProgram(frame.viewProjection);
        gl.Enable(kDepthTest);
        if (lines > 0) {
            gl.DepthMask(1);
            DrawQuadRange(0, lines);
        }
        if (world > 0) {
            gl.DepthMask(0);
            DrawQuadRange(lines, world);
        }
        gl.DepthMask(1);
    }

    // The depth test is off, so the order of the vertices alone decides what covers what: later
    // quads lie on top.
    void DrawUiQuads() {
        if (frame.uiVertices.empty()) return;
        UseQuadProgram(Mat4(1.0f));
        gl.Disable(kDepthTest);
        DrawQuadRange(frame.lineVertices.size() + frame.worldVertices.size(), frame.uiVertices.size());
    }

    // Draws the built frame into the framebuffer bound by the caller. The steps share GL state, so
    // their order matters: the scene target is chosen before the clear, new meshes are uploaded
    // before any batch refers to them, and post-processing ends before the UI so that the UI keeps
    // its own colours.
    void Draw(int width, int height) {
        stats = RenderStats{};
        // Post-processing redirects the scene into its own target; neutral settings skip it all.
        const bool postProcess = frame.hasCamera && !frame.post.IsNeutral() && post.BeginScene(width, height);
        gl.Viewport(0, 0, width, height);
        // Clearing depth obeys the depth mask, so writes must be on before Clear or the old depth
        // would stay.
        gl.DepthMask(1);
        gl.Disable(kBlend);
        // Alpha has its own factors so that an opaque picture stays opaque. Drawing alpha 0.5 over
        // 1.0 gives 0.5 + 1.0 * 0.5 = 1.0; with the colour factors it would drop to 0.75.
        gl.BlendFuncSeparate(kSrcAlpha, kOneMinusSrcAlpha, kOne, kOneMinusSrcAlpha);
        gl.ClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
        gl.Clear(kColorBufferBit | kDepthBufferBit);
        gl.Enable(kDepthTest);
        // Less-or-equal lets a later surface at exactly the same depth show over an earlier one.
        gl.DepthFunc(kLequal);
        UploadNewMeshes();
        if (frame.hasCamera && !frame.instances.empty()) DrawMeshes(width, height);
        UploadQuads();
        DrawSceneQuads();
        if (postProcess) {
            const int passes = post.Finish(frame.post);
            stats.drawCalls += passes;
            stats.postPasses = passes;
        }
        DrawUiQuads();
        // Nothing of this frame stays bound for whatever uses the context next.
        gl.BindVertexArray(0);
        gl.UseProgram(0);
        gl.Disable(kBlend);
        gl.Enable(kDepthTest);
    }

    // GL ignores the name 0 when deleting, so this also works on a half-built or empty target. The
    // reset makes EnsureTarget build anew.
    void DropTarget() {
        gl.DeleteFramebuffers(1, &target.drawFbo);
        gl.DeleteFramebuffers(1, &target.resolveFbo);
        gl.DeleteRenderbuffers(1, &target.color);
        gl.DeleteRenderbuffers(1, &target.depth);
        gl.DeleteRenderbuffers(1, &target.resolveColor);
        target = Target{};
    }

    // A multisampled target resolved into a plain one for reading; a plain one alone where the
    // context offers no multisampling.
    bool EnsureTarget(int width, int height, std::string& error) {
        // Pictures of the same size in a row reuse the target. Nothing is bound on this path, so
        // the caller binds drawFbo itself.
        if (target.drawFbo && target.width == width && target.height == height) return true;
        DropTarget();
        GLint maxSamples = 0;
        gl.GetIntegerv(kMaxSamples, &maxSamples);
        // At most four samples: a limit of 16 gives 4, a limit of 2 gives 2, and 0 gives a plain
        // target.
        target.samples = std::min(4, static_cast<int>(maxSamples));
        target.width = width;
        target.height = height;
        gl.GenFramebuffers(1, &target.drawFbo);
        gl.BindFramebuffer(kFramebuffer, target.drawFbo);
        target.color = MakeRenderbuffer(gl, kRgba8, target.samples, width, height);
        gl.FramebufferRenderbuffer(kFramebuffer, kColorAttachment0, kRenderbuffer, target.color);
        target.depth = MakeRenderbuffer(gl, kDepthComponent24, target.samples, width, height);
        gl.FramebufferRenderbuffer(kFramebuffer, kDepthAttachment, kRenderbuffer, target.depth);
        bool ok = gl.CheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
        // ReadPixels cannot read a multisampled framebuffer, hence the second, plain one. It needs
        // no depth, because only colour is copied into it.
        if (ok && target.samples > 1) {
            gl.GenFramebuffers(1, &target.resolveFbo);
            gl.BindFramebuffer(kFramebuffer, target.resolveFbo);
            target.resolveColor = MakeRenderbuffer(gl, kRgba8, 0, width, height);
            gl.FramebufferRenderbuffer(kFramebuffer, kColorAttachment0, kRenderbuffer, target.resolveColor);
            ok = gl.CheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
        }
        if (!ok) {
            error = "cannot make an offscreen target of " + std::to_string(width) + "x" + std::to_string(height);
            // Also forgets the size stored above, so the next request of that size tries again
            // instead of taking the broken target.
            DropTarget();
        }
        return ok;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
Renderer::~Renderer() = default;

bool Renderer::Ready() const { return impl_->ready; }
bool Renderer::IsEs() const { return impl_->es; }
const std::vector<std::string>& Renderer::Warnings() const { return impl_->warnings; }
const RenderStats& Renderer::LastFrameStats() const { return impl_->stats; }

// Loads the entry points, then the sprites and fonts, then the programs, and last the buffers and
// the atlas texture. Once it has succeeded, further calls return true at once, even with another
// assetsRoot.
bool Renderer::Init(const std::string& assetsRoot, std::string& error) {
    if (impl_->ready) return true;
    impl_ = std::make_unique<Impl>();  // nothing left over from a failed attempt
    // Taken after the replacement above; a reference to the earlier Impl would dangle.
    Impl& r = *impl_;
    if (!LoadApi(r.gl, error)) return false;
    const auto* version = reinterpret_cast<const char*>(r.gl.GetString(kVersion));
    // GetString returns null when no context is current on this thread.
    if (!version) {
        error = "no current OpenGL context";
        return false;
    }
    // ES contexts report a version starting with "OpenGL ES", desktop ones start with the number.
    // The shaders are built according to this flag, so it is settled first.
    r.es = std::strstr(version, "OpenGL ES") != nullptr;
    if (!r.resources.Build(assetsRoot, r.warnings, error)) return false;
    // Each program is attempted only if the one before it was built, so `error` keeps the first
    // failure and testing outlineProgram below covers all three.
    r.meshProgram = BuildProgram(r.gl, r.es, kMeshVertex.c_str(), kMeshFragment, error);
    if (r.meshProgram) r.quadProgram = BuildProgram(r.gl, r.es, kQuadVertex, kQuadFragment, error);
    if (r.quadProgram) r.outlineProgram = BuildProgram(r.gl, r.es, kOutlineVertex.c_str(), kOutlineFragment, error);
    if (!r.outlineProgram || !r.post.Init(r.gl, r.es, error)) {
        // `ready` is still false, so ~Impl will not free these. Programs that were not built are
        // 0, which GL ignores.
        r.gl.DeleteProgram(r.meshProgram);
        r.gl.DeleteProgram(r.quadProgram);
        r.gl.DeleteProgram(r.outlineProgram);
        return false;
    }
    r.uViewProjection = r.gl.GetUniformLocation(r.meshProgram, "uViewProjection");
    r.uCameraPosition = r.gl.GetUniformLocation(r.meshProgram, "uCameraPosition");
    r.uLightDirection = r.gl.GetUniformLocation(r.meshProgram, "uLightDirection");
    r.uLightColor = r.gl.GetUniformLocation(r.meshProgram, "uLightColor");
    r.uAmbient = r.gl.GetUniformLocation(r.meshProgram, "uAmbient");
    r.uOutlineViewProjection = r.gl.GetUniformLocation(r.outlineProgram, "uViewProjection");
    r.uOutlineViewport = r.gl.GetUniformLocation(r.outlineProgram, "uViewport");
    r.uMatrix = r.gl.GetUniformLocation(r.quadProgram, "uMatrix");
    r.uAtlas = r.gl.GetUniformLocation(r.quadProgram, "uAtlas");
    r.gl.GenBuffers(1, &r.instanceBuffer);
    r.SetUpQuads();
    r.UploadAtlas();
    r.ready = true;
    return true;
}

// A size of zero, as a minimized window may report, draws nothing and leaves the stats of the
// previous frame in place.
void Renderer::RenderFrame(Engine& engine, int width, int height) {
    if (!impl_->ready || width <= 0 || height <= 0) return;
    impl_->builder.Build(engine, width, height, impl_->frame);
    impl_->builder.AddStatusLine(impl_->statusLine, width, height, impl_->frame);
    impl_->Draw(width, height);
}

void Renderer::SetStatusLine(std::string text) { impl_->statusLine = std::move(text); }

bool Renderer::RenderToPixels(Engine& engine, int width, int height, std::vector<uint8_t>& rgba, std::string& error) {
    Impl& r = *impl_;
    if (!r.ready) {
        error = "the renderer is not set up";
        return false;
    }
    // The upper limit keeps the readback at 8192 * 8192 * 4 bytes, 256 MiB, or less. Sizes of zero
    // must be refused here, because RenderFrame would silently skip them.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        error = "picture size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return false;
    }
    // Forget errors left by earlier drawing, so the check below speaks for this picture only.
    for (int i = 0; i < 16 && r.gl.GetError() != kNoError; ++i) {
    }
    // Read before EnsureTarget, which may bind framebuffers of its own; both the failing and the
    // normal path put it back.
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
        // Resolving samples requires source and destination rectangles of equal size.
        r.gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, kColorBufferBit, kNearest);
        // ReadPixels takes the picture from the framebuffer bound for reading, so the resolved
        // copy must be bound now.
        r.gl.BindFramebuffer(kFramebuffer, r.target.resolveFbo);
    }
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    r.gl.PixelStorei(kPackAlignment, 1);
    r.gl.ReadPixels(0, 0, width, height, kRgba, kUnsignedByte, rgba.data());
    r.gl.BindFramebuffer(kFramebuffer, static_cast<GLuint>(previous));
    // GL reads bottom row first.
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and rows 1 and 3 change
    // places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // `rgba` is already filled at this point, so callers must go by the return value and not by
    // the contents.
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
    // Drops the alpha: pixel i moves from byte 4i to byte 3i.
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = path + ": cannot write the picture";
        return false;
    }
    // Only a picture that was written is traced. The draw count is that of the frame just
    // rendered.
    Trace& trace = engine.GetTrace();
    if (trace.Enabled())
        trace.Event("screenshot")
            .Field("path", path)
            .Field("width", width)
            .Field("height", height)
            .Field("drawCalls", impl_->stats.drawCalls);
    return true;
}

// Before Init there may be no entry point to call, so it does nothing then.
void Renderer::Finish() {
    if (impl_->ready) impl_->gl.Finish();
}

}  // namespace host
