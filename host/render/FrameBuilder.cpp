/*
 * Turns the object tree into the vertices, mesh instances and settings of one frame. Build takes
 * the camera's values first, since the walk needs them for depths and for geometry that faces the
 * camera. Walk then collects meshes, outlines, sprites, texts and canvases into member lists,
 * which are sorted and written to FrameData afterwards; lines go there directly. Canvases are
 * walked last and give vertices already in clip space. AddStatusLine appends to the same UI
 * vertices, so it belongs after Build, which clears the frame. The member lists are scratch space
 * reused from call to call.
 */
#include "host/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/SpriteRenderer.h"
#include "host/canvas/Text.h"
#include "host/canvas/WorldText.h"
#include "host/particles/ParticleSystem.h"
#include "host/render/Camera.h"
#include "host/render/DrawResources.h"
#include "host/render/Light.h"
#include "host/render/LineRenderer.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Outline.h"
#include "host/render/ParticleRenderer.h"
#include "host/render/PostProcessVolume.h"
#include "host/render/RenderSettings.h"

namespace host {

namespace {

// Text from this size up is set in the bold face; smaller text reads better in the regular one.
constexpr float kBoldFromSize = 36.0f;

struct Rgba {
    uint8_t c[4];
};

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f)); }

// `alpha` scales the colour's own alpha, and the product is clamped, not each factor.
Rgba Pack(Color color, float alpha = 1.0f) { return {{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a * alpha)}}; }

constexpr Rgba kNoEffect{{0, 0, 0, 0}};

// Emission takes the first three bytes and flash the fourth. Emission above 1 is cut to 1 here,
// unlike that of meshes, which stays in floats.
Rgba PackEffect(const UnlitLook& look) {
    return {{Byte(look.emission.x), Byte(look.emission.y), Byte(look.emission.z), Byte(look.flash)}};
}

float AlignOf(HorizontalAlignment a) {
    switch (a) {
        case HorizontalAlignment::Left: return 0.0f;
        case HorizontalAlignment::Center: return 0.5f;
        case HorizontalAlignment::Right: return 1.0f;
    }
    return 0.5f;
}

// Where a point at fractions (fx, fy) of a sprite (y up) samples the atlas.
Vec2 SpriteUv(const AtlasRegion& r, float fx, float fy) {
    // fy = 0 is the bottom of the sprite and so takes the lower edge of the region; y is flipped
    // here and nowhere else.
    return {r.uvTopLeft.x + (r.uvBottomRight.x - r.uvTopLeft.x) * fx,
            r.uvBottomRight.y + (r.uvTopLeft.y - r.uvBottomRight.y) * fy};
}

// Used for plain colours: all corners sample the middle of the white sprite, away from its
// neighbours in the atlas.
Vec2 CenterUv(const AtlasRegion& r) { return SpriteUv(r, 0.5f, 0.5f); }

void Vertex(std::vector<QuadVertex>& out, Vec3 p, Vec2 uv, Rgba color, float mode, Rgba effect = kNoEffect) {
    QuadVertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.u = uv.x;
    v.v = uv.y;
    std::memcpy(v.rgba, color.c, 4);
    // In this builder sprites and plain fills pass 0, and glyphs, whose alpha holds a distance
    // field, pass 1.
    v.mode = mode;
    std::memcpy(v.effect, effect.c, 4);
    out.push_back(v);
}

// Corners in order lower-left, lower-right, upper-right, upper-left.
void Quad(std::vector<QuadVertex>& out, const Vec3 (&p)[4], const Vec2 (&uv)[4], Rgba color, float mode,
          Rgba effect = kNoEffect) {
    // Two triangles sharing the diagonal from lower-left to upper-right, so a quad is always six
    // vertices.
    for (int i : {0, 1, 2, 0, 2, 3}) Vertex(out, p[i], uv[i], color, mode, effect);
}

}  // namespace

namespace render_detail {

class Canvas2D {
public:
    Canvas2D(std::vector<QuadVertex>& out, const Mat4& toCanvas, Vec2 canvasHalf)
        : out_(out), m_(toCanvas), half_(canvasHalf) {}

    // Canvas units to clip space, so every canvas of the frame shares one draw.
    Vec3 Place(Vec2 local) const {
        // For a canvas 800 by 600 the half size is (400, 300), and the canvas point (200, -150)
        // lands at (0.5, -0.5).
        const Vec4 c = m_ * Vec4(local, 0.0f, 1.0f);
        return {c.x / half_.x, c.y / half_.y, 0.0f};
    }
    void Rect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Rgba color, float mode) {
        // Drops empty and inverted rectangles, so SpriteRect can pass pieces of zero width without
        // checking them.
        if (max.x <= min.x || max.y <= min.y) return;
        const Vec3 p[4] = {Place(min), Place({max.x, min.y}), Place(max), Place({min.x, max.y})};
        const Vec2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
        Quad(out_, p, uv, color, mode);
    }
    void Triangle(Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, Rgba color) {
        Vertex(out_, Place(a), ua, color, 0.0f);
        Vertex(out_, Place(b), ub, color, 0.0f);
        Vertex(out_, Place(c), uc, color, 0.0f);
    }

private:
    std::vector<QuadVertex>& out_;
    // A reference, not a copy: the matrix given to the constructor must outlive this object.
    const Mat4& m_;
    Vec2 half_;
};

}  // namespace render_detail

namespace {

using render_detail::Canvas2D;

// A sprite stretched over [min, max]; a sprite with borders keeps its corners unstretched,
// shrinking them only when the rectangle is smaller than two borders.
void SpriteRect(Canvas2D& c, const Sprite& sprite, const AtlasRegion& region, Vec2 min, Vec2 max, Rgba color) {
    // Border order is left, bottom, right, top, in the units of sprite.size.
    const Vec4 b = sprite.border;
    if (b == Vec4(0.0f) || sprite.size.x <= 0.0f || sprite.size.y <= 0.0f) {
        c.Rect(min, max, SpriteUv(region, 0, 0), SpriteUv(region, 1, 1), color, 0.0f);
        return;
    }
    const Vec2 size = max - min;
    // Borders of 20 + 20 in a rectangle 30 wide are scaled by 0.75 to 15 each. They meet in the
    // middle, and the empty centre column is dropped by Rect.
    const float sx = b.x + b.z > size.x ? size.x / (b.x + b.z) : 1.0f;
    const float sy = b.y + b.w > size.y ? size.y / (b.y + b.w) : 1.0f;
    const float xs[4] = {min.x, min.x + b.x * sx, max.x - b.z * sx, max.x};
    const float ys[4] = {min.y, min.y + b.y * sy, max.y - b.w * sy, max.y};
    // The texture fractions ignore sx and sy, so a squeezed corner still shows its whole picture.
    const float fx[4] = {0.0f, b.x / sprite.size.x, 1.0f - b.z / sprite.size.x, 1.0f};
    const float fy[4] = {0.0f, b.y / sprite.size.y, 1.0f - b.w / sprite.size.y, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            c.Rect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, SpriteUv(region, fx[i], fy[j]),
                   SpriteUv(region, fx[i + 1], fy[j + 1]), color, 0.0f);
}

// A pie from the top, clockwise, over `fill` of a full turn; the boundary follows the rectangle.
void RadialRect(Canvas2D& c, const AtlasRegion& region, Vec2 min, Vec2 max, float fill, Rgba color) {
    const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
    auto boundary = [&](float degrees) {
        const Vec2 d(std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees)));
        // Dividing by the larger component pushes the point from the unit circle out to the
        // square: 45 degrees gives (1, 1), 90 degrees (0, 1).
        return d / std::max(std::fabs(d.x), std::fabs(d.y));  // on the square [-1, 1]
    };
    // Angles fall because the pie runs clockwise. A fill of 0.25 ends at 0 degrees with the angles
    // 90, 45, 0, so two triangles cover the upper right quarter; 0.5 ends at -90 and passes the
    // corners 45 and -45, giving three.
    const float start = 90.0f, end = 90.0f - 360.0f * fill;
    std::vector<float> angles{start};
    // Corners (45 + 90k degrees) inside the sweep keep the edges straight.
    for (float a = 45.0f; a > end; a -= 90.0f) angles.push_back(a);
    angles.push_back(end);
    const Vec2 uvCentre = SpriteUv(region, 0.5f, 0.5f);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        const Vec2 a = boundary(angles[i]), b = boundary(angles[i + 1]);
        c.Triangle(centre, centre + a * half, centre + b * half, uvCentre,
                   SpriteUv(region, 0.5f + a.x * 0.5f, 0.5f + a.y * 0.5f),
                   SpriteUv(region, 0.5f + b.x * 0.5f, 0.5f + b.y * 0.5f), color);
    }
}

}  // namespace

const Sprite& FrameBuilder::FindSprite(const std::string& name) {
    if (name.empty()) return resources_.sprites.White();
    if (const Sprite* s = resources_.sprites.Find(name)) return *s;
    // The set remembers names already reported, so a missing sprite is logged once and not on
    // every frame.
    if (missingSprites_.insert(name).second) LogLine("sprite \"" + name + "\" does not exist; drawn plain");
    return resources_.sprites.White();
}

// The camera looks down -z in its own space, so the sign is turned: a point 4 units ahead has z =
// -4 and depth 4. Larger means farther, and points behind the camera are negative.
float FrameBuilder::ViewDepth(Vec3 world) const { return -(view_ * Vec4(world, 1.0f)).z; }

void FrameBuilder::Build(Engine& engine, int width, int height, FrameData& out) {
    out.Clear();
    // Lets the walk write lights, ambient and lines straight into the frame; it is set only while
    // Build runs.
    frame_ = &out;
    meshItems_.clear();
    outlineItems_.clear();
    worldItems_.clear();
    worldScratch_.clear();
    canvases_.clear();
    lightCount_ = 0;
    ambientFound_ = false;
    postBlend_ = PostProcessBlend();
    out.ambient = Vec3(kDefaultAmbient.r, kDefaultAmbient.g, kDefaultAmbient.b);

    if (Camera* camera = Camera::Rendering(engine)) {
        // Must happen before the projection is asked for, so that it fits this picture. A size of
        // zero leaves the previous aspect and avoids dividing by zero.
        if (width > 0 && height > 0) camera->SetAspect(static_cast<float>(width) / static_cast<float>(height));
        view_ = camera->ViewMatrix();
        out.viewProjection = camera->ProjectionMatrix() * view_;
        const GameObject& o = camera->Object();
        cameraPosition_ = o.Position();
        cameraRight_ = o.Rotation() * Vec3(1, 0, 0);
        cameraUp_ = o.Rotation() * Vec3(0, 1, 0);
        out.cameraPosition = cameraPosition_;
        out.clearColor = camera->clearColor;
        out.hasCamera = true;
    }
    for (ObjectId id : engine.RootObjects())
        if (GameObject* o = engine.Find(id)) Walk(*o, Mat4(1.0f), nullptr);
    // Particles join the world items before AddWorldItems sorts them, so they are ordered together
    // with sprites and world texts.
    if (out.hasCamera) {
        ParticleSystem::ForEachVisible(engine, [this](const ParticleSystem& system) { AddParticles(system); });
        AddMeshBatches(out);
        AddWorldItems(out);
        out.post = postBlend_.Result();
    } else {
        // Without a camera the collected meshes and world items are simply not written out, but
        // lines are already in the frame and have to be removed. Canvases are still drawn.
        out.lineVertices.clear();
    }
    // Higher orders come later and cover lower ones; the stable sort keeps hierarchy order among
    // equals.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* canvas : canvases_) AddCanvas(*canvas, out);
    frame_ = nullptr;
}

void FrameBuilder::Walk(GameObject& object, const Mat4& parentWorld, const Outline* outline) {
    if (!object.ActiveSelf()) return;
    // A canvas and everything below it is 2D, drawn over the scene.
    if (Canvas* canvas = object.GetComponent<Canvas>()) {
        // A disabled canvas hides everything below it as well, since the walk stops here either
        // way.
        if (canvas->Enabled()) canvases_.push_back(canvas);
        return;
    }
    const Mat4 world = parentWorld * object.LocalMatrix();
    // An enabled outline applies to the object and its descendants until one further down brings
    // its own. A disabled one does not interrupt the inherited outline.
    if (const Outline* own = object.GetComponent<Outline>(); own && own->Enabled()) outline = own;
    for (const auto& owned : object.Components()) {
        Component* c = owned.get();
        if (!c->Enabled()) continue;
        if (auto* mesh = dynamic_cast<MeshRenderer*>(c)) {
            AddMesh(*mesh, world, outline);
        } else if (auto* light = dynamic_cast<Light*>(c)) {
            // The first two enabled lights in hierarchy order count, and later ones are ignored.
            if (lightCount_ < 2) {
                const float k = light->intensity;
                frame_->lightDirection[lightCount_] = light->Direction();
                frame_->lightColor[lightCount_] = Vec3(light->color.r, light->color.g, light->color.b) * k;
                ++lightCount_;
            }
        } else if (auto* settings = dynamic_cast<RenderSettings*>(c)) {
            // The first enabled settings component wins; until one is found the default ambient
            // stands.
            if (!ambientFound_) {
                const Color a = settings->ambientColor;
                frame_->ambient = Vec3(a.r, a.g, a.b);
                ambientFound_ = true;
            }
        } else if (auto* line = dynamic_cast<LineRenderer*>(c)) {
            AddLine(*line);
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(c)) {
            AddSprite(*sprite, world);
        } else if (auto* text = dynamic_cast<WorldText*>(c)) {
            AddWorldText(*text, world);
        } else if (auto* volume = dynamic_cast<PostProcessVolume*>(c)) {
            postBlend_.Add(*volume);
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (GameObject* child = object.Child(i)) Walk(*child, world, outline);
}

void FrameBuilder::AddMesh(const MeshRenderer& renderer, const Mat4& objectWorld, const Outline* outline) {
    const ScaledShape shape = SplitScale(renderer.Shape());
    // The shape's size moves into the matrix, so renderers whose shapes reduce to the same unit
    // shape share a mesh and can share a batch.
    const Mat4 world = glm::scale(objectWorld, shape.scale);
    const glm::mat3 linear(world);
    // Its size tells whether the matrix can be inverted, and its sign whether the object is
    // mirrored.
    const float det = glm::determinant(linear);
    // Scaled to nothing (a pop-in starting from zero): nothing to see, and no normal matrix.
    if (!(std::fabs(det) > 1e-24f)) return;
    MeshItem item;
    const bool closed = meshes_.Get(shape.unit, &item.mesh).closed;
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling. It
    // needs the determinant test above.
    const glm::mat3 normal = glm::transpose(glm::inverse(linear));
    const SurfaceLook look = renderer.Look();
    std::memcpy(item.data.model, glm::value_ptr(world), sizeof(item.data.model));
    std::memcpy(item.data.normal, glm::value_ptr(normal), sizeof(item.data.normal));
    const float color[4] = {look.color.r, look.color.g, look.color.b, look.color.a};
    const float k = look.emissionStrength;
    // The fourth slot carries shininess, which the emission strength must not touch.
    const float emission[4] = {look.emission.r * k, look.emission.g * k, look.emission.b * k, look.shininess};
    const float params[4] = {look.rim, look.flash, 0.0f, 0.0f};
    const float band[4] = {look.outlineColor.r, look.outlineColor.g, look.outlineColor.b, look.outline};
    std::memcpy(item.data.color, color, sizeof(color));
    std::memcpy(item.data.emission, emission, sizeof(emission));
    std::memcpy(item.data.params, params, sizeof(params));
    std::memcpy(item.data.outline, band, sizeof(band));
    // Transparent items are sorted by depth and cost more batches, so an alpha that is 1 but for
    // rounding counts as opaque.
    item.transparent = look.color.a < 0.999f;
    // A mirrored matrix reverses the winding of the triangles, so these instances get batches of
    // their own.
    item.mirrored = det < 0.0f;
    item.depth = ViewDepth(Vec3(world[3]));
    meshItems_.push_back(item);
    // A one-sided surface has no inside to turn outward.
    if (outline && outline->Draws() && closed) {
        // The hull keeps the mesh's matrices and replaces the colour and params. params.x is the
        // width, and params.y is 1 when that width is in pixels.
        MeshItem hull = item;
        const Color c = outline->color;
        const float hullColor[4] = {c.r, c.g, c.b, c.a};
        const float hullParams[4] = {outline->width, outline->widthInPixels ? 1.0f : 0.0f, 0.0f, 0.0f};
        std::memcpy(hull.data.color, hullColor, sizeof(hullColor));
        std::memcpy(hull.data.params, hullParams, sizeof(hullParams));
        // Keeps hulls grouped by mesh, even around a see-through object.
        hull.transparent = false;
        outlineItems_.push_back(hull);
    }
}

void FrameBuilder::AddMeshBatches(FrameData& out) {
    // Both calls append to one instance array. After 5 mesh instances, the first outline batch
    // begins at instance 5.
    Batch(meshItems_, out.instances, out.batches);
    Batch(outlineItems_, out.instances, out.outlineBatches);
}

void FrameBuilder::Batch(const std::vector<MeshItem>& items, std::vector<MeshInstance>& instances,
                         std::vector<MeshBatch>& batches) {
    // Sorts indices instead of the items, which carry whole matrices.
    order_.resize(items.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(), [&items](size_t ia, size_t ib) {
        const MeshItem& a = items[ia];
        const MeshItem& b = items[ib];
        // Opaque items come first, grouped by mesh and mirroring to keep batches few. Transparent
        // ones follow purely by depth, because blending needs the far ones drawn first.
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.transparent) return a.depth > b.depth;  // far to near
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.mirrored < b.mirrored;
    });
    for (size_t i : order_) {
        const MeshItem& item = items[i];
        // Only neighbours in the sorted order are merged. Opaque meshes A, B, A are sorted to A,
        // A, B and make two batches; transparent ones at falling depths stay A, B, A and make
        // three.
        if (batches.empty() || batches.back().mesh != item.mesh || batches.back().transparent != item.transparent ||
            batches.back().mirrored != item.mirrored) {
            MeshBatch batch;
            batch.mesh = item.mesh;
            batch.firstInstance = static_cast<int>(instances.size());
            batch.transparent = item.transparent;
            batch.mirrored = item.mirrored;
            batches.push_back(batch);
        }
        instances.push_back(item.data);
        ++batches.back().instanceCount;
    }
}

void FrameBuilder::AddLine(const LineRenderer& line) {
    line.WorldPoints(points_);
    const size_t n = points_.size();
    if (n < 2 || !(line.widthMultiplier > 0.0f)) return;
    const float half = line.widthMultiplier * 0.5f;
    const UnlitLook look = line.Unlit(line.color);
    const Rgba color = Pack(look.color), effect = PackEffect(look);
    const Vec2 uv = CenterUv(resources_.atlas.Region(resources_.sprites.White().region));
    // Two points can't form a ring, so such a line stays open.
    const bool loop = line.loop && n > 2;
    std::vector<Vec3> sides(n);
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its previous to its next neighbour, which averages
        // the bend. An open end uses itself as the absent neighbour and so follows its single
        // segment.
        const Vec3 prev = i > 0 ? points_[i - 1] : (loop ? points_[n - 1] : points_[i]);
        const Vec3 next = i + 1 < n ? points_[i + 1] : (loop ? points_[0] : points_[i]);
        // Across the line and across the view, so the band faces the camera.
        Vec3 side = glm::cross(next - prev, cameraPosition_ - points_[i]);
        const float len = glm::length(side);
        // The cross product vanishes where the line runs straight at the camera or points
        // coincide. The previous side is then reused, normalised because it was stored scaled by
        // `half`, or the camera's up axis at the first point.
        side = len > 1e-9f ? side / len : (i > 0 ? glm::normalize(sides[i - 1]) : cameraUp_);
        sides[i] = side * half;
    }
    // Four points make three segments, or four in a loop, where j wraps round to 0. Neighbouring
    // segments share the sides at their common point, so the band has no gaps.
    const size_t segments = loop ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % n;
        const Vec3 p[4] = {points_[i] - sides[i], points_[j] - sides[j], points_[j] + sides[j], points_[i] + sides[i]};
        const Vec2 uvs[4] = {uv, uv, uv, uv};
        Quad(frame_->lineVertices, p, uvs, color, 0.0f, effect);
    }
}

void FrameBuilder::AddSprite(const SpriteRenderer& sprite, const Mat4& world) {
    const Sprite& s = FindSprite(sprite.sprite);
    const AtlasRegion& region = resources_.atlas.Region(s.region);
    // A sprite is one unit wide in object space and as high as its proportions ask: 200 by 100
    // gives corners at x = ±0.5 and y = ±0.25.
    const float aspect = s.size.x > 0.0f ? s.size.y / s.size.x : 1.0f;
    const Vec2 corners[4] = {{-0.5f, -0.5f * aspect}, {0.5f, -0.5f * aspect}, {0.5f, 0.5f * aspect}, {-0.5f, 0.5f * aspect}};
    Vec3 p[4];
    for (int i = 0; i < 4; ++i) p[i] = Vec3(world * Vec4(corners[i], 0.0f, 1.0f));
    const Vec2 uv[4] = {SpriteUv(region, 0, 0), SpriteUv(region, 1, 0), SpriteUv(region, 1, 1), SpriteUv(region, 0, 1)};
    WorldItem item;
    item.order = sprite.sortingOrder;
    item.depth = ViewDepth(Vec3(world[3]));
    // An item is a range of worldScratch_: `first` is noted before its vertices are added and
    // `count` after. Sorting then moves only these small records.
    item.first = worldScratch_.size();
    const UnlitLook look = sprite.Unlit(sprite.color);
    Quad(worldScratch_, p, uv, Pack(look.color), 0.0f, PackEffect(look));
    item.count = worldScratch_.size() - item.first;
    worldItems_.push_back(item);
}

void FrameBuilder::AddWorldText(const WorldText& text, const Mat4& world) {
    if (text.text.empty()) return;
    // The length of the matrix's y axis is the object's vertical scale. Only that and the position
    // are used: the glyphs are laid along the camera's axes, so the text faces the viewer however
    // the object is turned.
    const float scale = glm::length(Vec3(world[1])) * text.size;
    if (!(scale > 0.0f)) return;
    const Font& font = resources_.bold;
    glyphs_.clear();
    // Width 0 turns wrapping off, so the alignment is relative to the object's origin.
    font.Layout(text.text, scale, AlignOf(text.alignment), 0.0f, glyphs_);
    const Vec3 origin(world[3]);
    const Rgba color = Pack(text.color);
    WorldItem item;
    item.depth = ViewDepth(origin);
    item.first = worldScratch_.size();
    for (const PlacedGlyph& g : glyphs_) {
        const AtlasRegion& r = resources_.atlas.Region(g.region);
        auto at = [&](float x, float y) { return origin + cameraRight_ * x + cameraUp_ * y; };
        const Vec3 p[4] = {at(g.min.x, g.min.y), at(g.max.x, g.min.y), at(g.max.x, g.max.y), at(g.min.x, g.max.y)};
        const Vec2 uv[4] = {SpriteUv(r, 0, 0), SpriteUv(r, 1, 0), SpriteUv(r, 1, 1), SpriteUv(r, 0, 1)};
        Quad(worldScratch_, p, uv, color, 1.0f);
    }
    item.count = worldScratch_.size() - item.first;
    worldItems_.push_back(item);
}

void FrameBuilder::AddParticles(const ParticleSystem& system) {
    const auto* look = system.GetComponent<ParticleRenderer>();
    // A disabled renderer hides the system, while a system without one is drawn with the "soft"
    // sprite, order 0 and no tint.
    if (look && !look->Enabled()) return;
    const Sprite& s = FindSprite(look ? look->sprite : std::string("soft"));
    const AtlasRegion& region = resources_.atlas.Region(s.region);
    const Vec2 uv[4] = {SpriteUv(region, 0, 0), SpriteUv(region, 1, 0), SpriteUv(region, 1, 1), SpriteUv(region, 0, 1)};
    WorldItem item;
    item.order = look ? look->sortingOrder : 0;
    // One depth for the whole system: its particles are sorted against other items as a block and
    // keep their own order within it.
    item.depth = ViewDepth(system.Object().Position());
    item.first = worldScratch_.size();
    const UnlitLook tint = look ? look->Unlit(Color{}) : UnlitLook{};
    const Rgba effect = PackEffect(tint);
    for (const Particle& p : system.Particles()) {
        const float half = p.size * 0.5f;
        if (!(half > 0.0f)) continue;
        const Vec3 r = cameraRight_ * half, u = cameraUp_ * half;
        const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
        // The share of life left. Times 4 and clamped, it fades a particle over its last quarter:
        // with lifetime 2 and age 1.75, 0.125 is left and the alpha is halved. A lifetime of 0
        // makes it invisible.
        const float left = p.lifetime > 0.0f ? (p.lifetime - p.age) / p.lifetime : 0.0f;
        const Color c{p.color.r * tint.color.r, p.color.g * tint.color.g, p.color.b * tint.color.b, p.color.a * tint.color.a};
        Quad(worldScratch_, corners, uv, Pack(c, std::clamp(left * 4.0f, 0.0f, 1.0f)), 0.0f, effect);
    }
    item.count = worldScratch_.size() - item.first;
    worldItems_.push_back(item);
}

void FrameBuilder::AddWorldItems(FrameData& out) {
    std::stable_sort(worldItems_.begin(), worldItems_.end(), [](const WorldItem& a, const WorldItem& b) {
        // The sorting order outranks depth, so a far item with a higher order covers a near one
        // with a lower order. Within one order, far items are drawn first.
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;
    });
    for (const WorldItem& item : worldItems_)
        out.worldVertices.insert(out.worldVertices.end(), worldScratch_.begin() + static_cast<std::ptrdiff_t>(item.first),
                                 worldScratch_.begin() + static_cast<std::ptrdiff_t>(item.first + item.count));
}

void FrameBuilder::AddCanvas(Canvas& canvas, FrameData& out) {
    canvas.Refresh();
    const Vec2 size = canvas.Size();
    // Place divides by half the size, so an empty canvas has to stop here.
    if (!(size.x > 0.0f && size.y > 0.0f)) return;
    canvasHalf_ = size * 0.5f;
    // The canvas's own object is the whole screen: its transform is not part of canvas space.
    WalkCanvas(canvas.Object(), Mat4(1.0f), 1.0f, out.uiVertices);
}

void FrameBuilder::WalkCanvas(GameObject& object, const Mat4& toCanvas, float alpha, std::vector<QuadVertex>& out) {
    // Group alphas multiply on the way down: 0.5 inside 0.5 leaves 0.25.
    if (const auto* group = object.GetComponent<CanvasGroup>()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    if (!(alpha > 0.0f)) return;  // nothing below a fully faded group shows
    // An object without a rectangle draws nothing itself, but its children are still visited.
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        const CanvasRect r = rect->Rect();
        Canvas2D c(out, toCanvas, canvasHalf_);
        // Drawing order is paint order: an object's components in their order, then its children
        // over them, each child over its earlier siblings.
        for (const auto& owned : object.Components()) {
            if (!owned->Enabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(owned.get())) {
                DrawImage(c, *image, r, alpha);
            } else if (const auto* text = dynamic_cast<const Text*>(owned.get())) {
                DrawText(c, *text, r, alpha);
            }
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject* child = object.Child(i);
        if (child && child->ActiveSelf()) WalkCanvas(*child, toCanvas * child->LocalMatrix(), alpha, out);
    }
}

void FrameBuilder::DrawImage(Canvas2D& c, const Image& image, const CanvasRect& rect, float alpha) {
    const Sprite& sprite = FindSprite(image.sprite);
    const AtlasRegion& region = resources_.atlas.Region(sprite.region);
    const Rgba color = Pack(image.color, alpha);
    const float fill = image.FillAmount();
    Vec2 min = rect.min, max = rect.Max();
    switch (image.fillMethod) {
        case ImageFillMethod::None: SpriteRect(c, sprite, region, min, max, color); return;
        case ImageFillMethod::Radial:
            // A full circle is just the rectangle, so it takes two triangles and no angles.
            if (fill >= 1.0f) c.Rect(min, max, SpriteUv(region, 0, 0), SpriteUv(region, 1, 1), color, 0.0f);
            else if (fill > 0.0f) RadialRect(c, region, min, max, fill, color);
            return;
        case ImageFillMethod::Horizontal:
        case ImageFillMethod::Vertical: {
            if (!(fill > 0.0f)) return;
            const bool horizontal = image.fillMethod == ImageFillMethod::Horizontal;
            // Fills from the left or from the bottom; the opposite edge moves in.
            if (horizontal) max.x = min.x + (max.x - min.x) * fill;
            else max.y = min.y + (max.y - min.y) * fill;
            // A sliced sprite (a rounded bar) keeps its round ends as it fills; a plain one is cut.
            if (sprite.border != Vec4(0.0f)) {
                SpriteRect(c, sprite, region, min, max, color);
            } else {
                // The texture is cut by the same fraction as the rectangle. At 0.25 an image 100
                // wide is drawn 25 wide and shows its left quarter unsqueezed.
                const Vec2 uvMax = horizontal ? SpriteUv(region, fill, 1) : SpriteUv(region, 1, fill);
                c.Rect(min, max, SpriteUv(region, 0, 0), uvMax, color, 0.0f);
            }
            return;
        }
    }
}

void FrameBuilder::DrawText(Canvas2D& c, const Text& text, const CanvasRect& rect, float alpha) {
    if (text.text.empty() || text.fontSize <= 0) return;
    const float size = static_cast<float>(text.fontSize);
    const Font& font = size >= kBoldFromSize ? resources_.bold : resources_.regular;
    // Layout appends, so the shared list is emptied before each use.
    glyphs_.clear();
    font.Layout(text.text, size, AlignOf(text.alignment), rect.size.x, glyphs_);
    // Layout places its glyphs around (0, 0), so adding the centre moves them into the rectangle.
    const Vec2 centre = rect.Center();
    const Rgba color = Pack(text.color, alpha);
    for (const PlacedGlyph& g : glyphs_) {
        const AtlasRegion& r = resources_.atlas.Region(g.region);
        c.Rect(centre + g.min, centre + g.max, SpriteUv(r, 0, 0), SpriteUv(r, 1, 1), color, 1.0f);
    }
}

namespace {

// The longest start of `text` that, followed by the ellipsis, fits in `width` at `size`; cut
// between characters, never inside one.
std::string FitLine(const Font& font, std::string_view text, float size, float width) {
    if (font.Measure(text, size) <= width) return std::string(text);
    const std::string_view ellipsis = "...";
    // Byte positions of a binary search: `over` is a cut known to be too wide, `fits` the longest
    // cut found to fit so far. If nothing fits beside the dots, `fits` stays 0 and the dots stand
    // alone.
    size_t fits = 0, over = text.size();
    while (over - fits > 1) {
        size_t mid = fits + (over - fits) / 2;
        while (mid > fits && (static_cast<unsigned char>(text[mid]) & 0xC0) == 0x80) --mid;
        // Stepping back to the start of a character can land on `fits` again. Neither bound would
        // then move, so the search has to end.
        if (mid == fits) break;
        if (font.Measure(std::string(text.substr(0, mid)) + std::string(ellipsis), size) <= width) fits = mid;
        else over = mid;
    }
    return std::string(text.substr(0, fits)) + std::string(ellipsis);
}

}  // namespace

void FrameBuilder::AddStatusLine(std::string_view text, int width, int height, FrameData& out) {
    if (text.empty() || width <= 0 || height <= 0) return;
    const Vec2 picture(static_cast<float>(width), static_cast<float>(height));
    // Readable on a phone-sized window; a long line first shrinks to the smallest readable size,
    // then is cut.
    constexpr float kSmallest = 12.0f;
    // A picture 720 high gives 15, while 480 would give 10 and is raised to 12, and 1440 would
    // give 30 and is lowered to 24.
    const float preferred = std::clamp(picture.y / 48.0f, kSmallest, 24.0f);
    const float margin = preferred * 0.5f;
    const float room = picture.x - 2.0f * margin;
    if (room <= 0.0f) return;
    const Font& font = resources_.regular;
    const float measured = font.Measure(text, preferred);
    // Width grows in proportion to size. A text 800 wide at 15 with room for 600 would need 11.25,
    // is held at 12, and is then shortened by FitLine.
    const float size = measured > room ? std::max(kSmallest, preferred * room / measured) : preferred;
    const std::string line = FitLine(font, text, size, room);
    const float barHeight = font.LineHeight(preferred) + margin;  // the same for every line

    // Pixels with y up, as the canvases place theirs.
    const Mat4 toCentred = glm::translate(Mat4(1.0f), Vec3(-picture * 0.5f, 0.0f));
    Canvas2D c(out.uiVertices, toCentred, picture * 0.5f);
    const AtlasRegion& white = resources_.atlas.Region(resources_.sprites.White().region);
    c.Rect({0.0f, picture.y - barHeight}, picture, CenterUv(white), CenterUv(white), Pack({0.45f, 0.05f, 0.1f, 0.9f}), 0.0f);
    glyphs_.clear();
    font.Layout(line, size, 0.0f, 0.0f, glyphs_);
    // Layout centres the line on y = 0, so half the bar's height below the top edge puts it in the
    // middle of the bar.
    const Vec2 origin(margin, picture.y - barHeight * 0.5f);
    const Rgba ink = Pack({1.0f, 1.0f, 1.0f, 1.0f});
    for (const PlacedGlyph& g : glyphs_) {
        const AtlasRegion& r = resources_.atlas.Region(g.region);
        c.Rect(origin + g.min, origin + g.max, SpriteUv(r, 0, 0), SpriteUv(r, 1, 1), ink, 1.0f);
    }
}

}  // namespace host
