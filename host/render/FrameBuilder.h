#pragma once
// Gathers one frame from the scene, without GL: the rendering camera and lights, every active mesh
// renderer as an instance of its mesh, line bands, world sprites, text labels and particles, and the
// UI canvases (images and text) as triangles in drawing order.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/MathTypes.h"
#include "host/render/Font.h"
#include "host/render/FrameData.h"
#include "host/render/PostProcessSettings.h"

namespace host {

class Canvas;
class Engine;
class Image;
class MeshRenderer;
class ParticleSystem;
class Text;
struct CanvasRect;
class GameObject;
class LineRenderer;
class MeshCache;
class Outline;
class SpriteRenderer;
class WorldText;
struct DrawResources;
struct Sprite;

namespace render_detail {
class Canvas2D;
}

class FrameBuilder {
public:
    // Both must outlive the builder.
    FrameBuilder(const DrawResources& resources, MeshCache& meshes) : resources_(resources), meshes_(meshes) {}

    // Fills `out` for a picture of `width` by `height` pixels; the rendering camera's aspect is
    // set to match.
    void Build(Engine& engine, int width, int height, FrameData& out);
    // Adds one line of text on a bar across the top of a `width` by `height` picture, over all else
    // (the program's own messages); a line too long for the picture ends in "...".
    void AddStatusLine(std::string_view text, int width, int height, FrameData& out);

private:
    struct WorldItem {
        int order = 0;
        float depth = 0.0f;
        size_t first = 0, count = 0;  // in worldScratch_
    };
    struct MeshItem {
        size_t mesh = 0;
        bool transparent = false;
        bool mirrored = false;
        float depth = 0.0f;
        MeshInstance data;
    };

    // `outline`: the nearest enabled one above the object, or null.
    void Walk(GameObject& object, const Mat4& parentWorld, const Outline* outline);
    void AddMesh(const MeshRenderer& renderer, const Mat4& objectWorld, const Outline* outline);
    void AddLine(const LineRenderer& line);
    void AddSprite(const SpriteRenderer& sprite, const Mat4& world);
    void AddWorldText(const WorldText& text, const Mat4& world);
    void AddParticles(const ParticleSystem& system);
    void AddMeshBatches(FrameData& out);
    // Sorts `items` into instanced batches: opaque ones by mesh, then see-through ones far to near.
    void Batch(const std::vector<MeshItem>& items, std::vector<MeshInstance>& instances, std::vector<MeshBatch>& batches);
    void AddWorldItems(FrameData& out);
    void AddCanvas(Canvas& canvas, FrameData& out);
    void WalkCanvas(GameObject& object, const Mat4& toCanvas, float alpha, std::vector<QuadVertex>& out);
    void DrawImage(render_detail::Canvas2D& c, const Image& image, const CanvasRect& rect, float alpha);
    void DrawText(render_detail::Canvas2D& c, const Text& text, const CanvasRect& rect, float alpha);
    const Sprite& FindSprite(const std::string& name);
    float ViewDepth(Vec3 world) const;

    const DrawResources& resources_;
    MeshCache& meshes_;
    std::set<std::string> missingSprites_;  // named once in the log

    // Per frame.
    Mat4 view_{1.0f};
    Vec3 cameraPosition_{0.0f};
    Vec3 cameraRight_{1.0f, 0.0f, 0.0f};
    Vec3 cameraUp_{0.0f, 1.0f, 0.0f};
    Vec2 canvasHalf_{1.0f};
    std::vector<MeshItem> meshItems_;
    std::vector<MeshItem> outlineItems_;
    std::vector<size_t> order_;
    std::vector<WorldItem> worldItems_;
    std::vector<QuadVertex> worldScratch_;
    std::vector<Canvas*> canvases_;
    std::vector<Vec3> points_;
    std::vector<PlacedGlyph> glyphs_;
    int lightCount_ = 0;
    bool ambientFound_ = false;
    PostProcessBlend postBlend_;
    FrameData* frame_ = nullptr;
};

}  // namespace host
