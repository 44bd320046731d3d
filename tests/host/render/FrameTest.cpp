// What a frame gathers from the scene, without GL: instanced batches and their order, the look a
// renderer draws with, outline hulls, the blend of post-processing volumes, line bands, particles
// and world sprites in drawing order with their property blocks, values changed at run time, and
// the UI's fills, slices and group alpha.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/CanvasTypes.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/SpriteRenderer.h"
#include "host/particles/ParticleSystem.h"
#include "host/particles/Register.h"
#include "host/render/Camera.h"
#include "host/render/DrawResources.h"
#include "host/render/FrameBuilder.h"
#include "host/render/Light.h"
#include "host/render/LineRenderer.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Outline.h"
#include "host/render/ParticleRenderer.h"
#include "host/render/PostProcessVolume.h"
#include "host/render/RenderTypes.h"

namespace {

using host::Color;
using host::MeshKind;
using host::Vec2;
using host::Vec3;

class FrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Built once and shared by all the tests of the suite, as it is read from the assets
        // folder. The raw pointer is owned here and freed in TearDownTestSuite.
        resources_ = new host::DrawResources;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(resources_->Build(SMOOCH_ASSETS_DIR, warnings, error)) << error;
    }
    static void TearDownTestSuite() {
        delete resources_;
        resources_ = nullptr;
    }
    void SetUp() override {
        host::RegisterRenderTypes(host::TypeRegistry::Global());
        host::RegisterCanvasTypes(host::TypeRegistry::Global());
        host::RegisterParticleTypes(host::TypeRegistry::Global());
        host::SetLogQuiet(true);
        host::GameObject* o = engine.CreateObject("camera");
        // The camera stands at z = -5 and looks towards positive z, so a larger z is farther away
        // in the depth checks below.
        o->SetPosition({0, 0, -5});
        camera = o->AddComponent<host::Camera>();
        engine.GetInput().SetScreenSize({720, 1280});
    }

    host::MeshRenderer* AddMesh(MeshKind kind, Vec3 position, float alpha = 1.0f) {
        host::GameObject* o = engine.CreateObject("mesh");
        o->SetPosition(position);
        auto* m = o->AddComponent<host::MeshRenderer>();
        m->mesh = kind;
        // The colour goes into the property block, where it wins over a material. Tests about
        // materials therefore clear the block first. An alpha below 1 moves the mesh to the
        // see-through batches.
        m->SetPropertyColor("color", {1, 1, 1, alpha});
        return m;
    }
    host::Image* AddImage(host::GameObject* parent, Vec2 size, const std::string& sprite = "") {
        host::GameObject* o = engine.CreateObject("image", parent);
        o->AddComponent<host::RectTransform>()->sizeDelta = size;
        auto* image = o->AddComponent<host::Image>();
        image->sprite = sprite;
        return image;
    }
    host::GameObject* AddCanvas() {
        host::GameObject* ui = engine.CreateObject("ui");
        ui->AddComponent<host::Canvas>();
        return ui;
    }
    // Fills the same frame again, so tests read its vertices and instances anew after each call
    // instead of keeping references from the one before.
    void Build() { builder.Build(engine, 720, 1280, frame); }
    // The UI's extent in canvas units (the canvas is 720 x 1280 on the design screen).
    void UiBounds(Vec2& min, Vec2& max) const {
        // The bounds start inside out so that the first vertex sets both. With no vertices they
        // stay that way, so callers need a frame with some UI in it.
        min = Vec2(1e9f);
        max = Vec2(-1e9f);
        for (const host::QuadVertex& v : frame.uiVertices) {
            // Vertices run from -1 to 1 across the screen, so half the canvas, 360 by 640, turns
            // them into units: x = 0.25 becomes 90.
            min = glm::min(min, Vec2(v.x * 360, v.y * 640));
            max = glm::max(max, Vec2(v.x * 360, v.y * 640));
        }
    }

    static host::DrawResources* resources_;
    host::Engine engine;
    host::MeshCache meshes;
    // Holds on to meshes, which must therefore be declared before it, since members are set up in
    // order of declaration. The resources exist by then because the suite's setup runs before a
    // fixture is made.
    host::FrameBuilder builder{*resources_, meshes};
    host::FrameData frame;
    host::Camera* camera = nullptr;
};

host::DrawResources* FrameTest::resources_ = nullptr;

TEST_F(FrameTest, MeshesBatchByShapeWithSeeThroughOnesLastFarToNear) {
    AddMesh(MeshKind::Sphere, {0, 0, 0})->radius = 0.2f;
    AddMesh(MeshKind::Box, {1, 0, 0});
    AddMesh(MeshKind::Sphere, {2, 0, 0})->radius = 0.9f;  // another size, the same mesh
    // The three see-through boxes are added at depths 1, 6 and 3, so neither the order of creation
    // nor its reverse passes for sorting.
    AddMesh(MeshKind::Box, {0, 0, 1}, 0.5f);
    AddMesh(MeshKind::Box, {0, 0, 6}, 0.5f);
    AddMesh(MeshKind::Box, {0, 0, 3}, 0.5f);
    // A negative scale on one axis reverses the winding of the triangles, so this box cannot share
    // a batch with the other boxes.
    AddMesh(MeshKind::Box, {0, 1, 0})->Object().SetLocalScale({-1, 1, 1});
    AddMesh(MeshKind::Box, {0, 2, 0})->Object().SetLocalScale({0, 0, 0});  // popped to nothing
    AddMesh(MeshKind::Box, {0, 3, 0})->SetEnabled(false);
    AddMesh(MeshKind::Box, {0, 4, 0})->Object().SetActive(false);
    Build();

    // Ten meshes were added; the one scaled to nothing, the disabled one and the inactive one drop
    // out, which leaves four opaque and three see-through.
    ASSERT_EQ(frame.instances.size(), 7u);
    // Opaque: spheres of both sizes, boxes, mirrored boxes; then the see-through boxes, far to near.
    ASSERT_EQ(frame.batches.size(), 4u);
    int opaque = 0;
    // Just the place of the opaque batches before the see-through one is fixed; their order among
    // themselves is left open.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(frame.batches[i].transparent);
        opaque += frame.batches[i].instanceCount;
    }
    EXPECT_EQ(opaque, 4);
    EXPECT_EQ(std::count_if(frame.batches.begin(), frame.batches.end(), [](const host::MeshBatch& b) { return b.mirrored; }), 1);
    const host::MeshBatch& glass = frame.batches[3];
    EXPECT_TRUE(glass.transparent);
    ASSERT_EQ(glass.instanceCount, 3);
    const float depths[3] = {6.0f, 3.0f, 1.0f};
    // Element 14 of the column-major matrix is the z translation, and 12 is the x translation.
    // Blending needs the farthest box first, so the depths must read 6, 3, 1.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(frame.instances[static_cast<size_t>(glass.firstInstance + k)].model[14], depths[k]);
    // Sphere sizes live in the instance matrix: radius 0.9 is a scale of 1.8 on the shared mesh.
    bool found = false;
    // The large sphere is found by its x position of 2, as its place among the instances is not
    // fixed.
    for (const host::MeshInstance& m : frame.instances)
        if (m.model[12] == 2.0f) found = std::abs(m.model[0] - 1.8f) < 1e-5f;
    EXPECT_TRUE(found);
}

TEST_F(FrameTest, PropertyBlockOverridesTheSharedMaterial) {
    auto material = std::make_shared<host::Material>();
    material->color = {0.2f, 0.4f, 0.6f, 1.0f};
    material->shininess = 0.9f;
    // Two meshes share one material: a overrides the colour in its own block, while b has its
    // block cleared and shows the material as it is.
    host::MeshRenderer* a = AddMesh(MeshKind::Box, {0, 0, 0});
    host::MeshRenderer* b = AddMesh(MeshKind::Box, {1, 0, 0});
    a->material = material;
    b->material = material;
    a->SetPropertyColor("color", {1, 0, 0, 1});
    b->ClearPropertyBlock();
    Build();
    ASSERT_EQ(frame.instances.size(), 2u);
    EXPECT_EQ(frame.instances[0].color[0], 1.0f);
    // The fourth emission value carries the shininess. The override of the colour must leave it at
    // the material's 0.9, so the block works entry by entry.
    EXPECT_EQ(frame.instances[0].emission[3], 0.9f);  // shininess still from the material
    EXPECT_EQ(frame.instances[1].color[2], 0.6f);
    EXPECT_EQ(material->color.r, 0.2f);  // the shared material is untouched

    auto swapped = std::make_shared<host::Material>();
    swapped->color = {0, 1, 0, 1};
    // Swaps the material of b alone; a keeps the old one along with its block.
    b->SetMaterial(swapped);
    host::MaterialPropertyBlock block;
    // Reading the block first keeps the red set earlier. Writing back a fresh block with just the
    // emission would drop it.
    a->GetPropertyBlock(block);
    block.SetColor("emission", {0.5f, 0, 0, 1});
    a->SetPropertyBlock(block);
    Build();
    EXPECT_EQ(frame.instances[1].color[1], 1.0f);
    EXPECT_EQ(frame.instances[0].color[0], 1.0f);  // read back, changed, written back: both kept
    EXPECT_EQ(frame.instances[0].emission[0], 0.5f);
}

TEST_F(FrameTest, SurfacePropertiesReachTheInstance) {
    auto material = std::make_shared<host::Material>();
    material->emission = {0.4f, 0.2f, 0.0f, 1.0f};
    material->emissionStrength = 2.0f;
    material->flash = 0.25f;
    host::MeshRenderer* m = AddMesh(MeshKind::Box, {0, 0, 0});
    m->ClearPropertyBlock();
    m->material = material;
    Build();
    ASSERT_EQ(frame.instances.size(), 1u);
    // The strength is multiplied in before the instance is filled: 0.4 * 2 = 0.8 for red and 0.2 *
    // 2 = 0.4 for green.
    EXPECT_FLOAT_EQ(frame.instances[0].emission[0], 0.8f);  // times the strength
    EXPECT_FLOAT_EQ(frame.instances[0].emission[1], 0.4f);
    EXPECT_FLOAT_EQ(frame.instances[0].params[1], 0.25f);
    m->SetPropertyFloat("emissionStrength", 0.5f);
    m->SetPropertyFloat("flash", 1.0f);
    Build();
    // The block's strength takes the place of the material's and is not multiplied with it: 0.4 *
    // 0.5 = 0.2, where both together would give 0.4.
    EXPECT_FLOAT_EQ(frame.instances[0].emission[0], 0.2f);
    EXPECT_FLOAT_EQ(frame.instances[0].params[1], 1.0f);
}

// Every mesh renderer at or below an enabled Outline gets a hull of the nearest one's colour and
// width; disabled or zero-width outlines and one-sided meshes get none.
TEST_F(FrameTest, OutlinesAddAHullPerMeshBelowThem) {
    host::GameObject* root = engine.CreateObject("root");
    auto* outline = root->AddComponent<host::Outline>();
    outline->color = {1, 0, 0, 1};
    // The unit is left at its default here, which is pixels, as the hull check below expects.
    outline->width = 5.0f;
    host::MeshRenderer* own = AddMesh(MeshKind::Sphere, {0, 0, 0});
    own->Object().SetParent(root);
    host::MeshRenderer* child = AddMesh(MeshKind::Box, {1, 0, 0});
    child->Object().SetParent(root);
    // A plane is one-sided, so it must get no hull although it sits below the outline. That is why
    // the first case counts two red hulls for three meshes.
    host::MeshRenderer* plane = AddMesh(MeshKind::Plane, {2, 0, 0});
    plane->Object().SetParent(root);
    host::GameObject* inner = engine.CreateObject("inner", root);
    auto* innerOutline = inner->AddComponent<host::Outline>();
    innerOutline->color = {0, 0, 1, 1};
    innerOutline->widthInPixels = false;
    innerOutline->width = 0.2f;
    // It has both outlines above it, and the nearest one decides. It is the mesh that changes
    // sides when the inner outline is switched off.
    host::MeshRenderer* grandchild = AddMesh(MeshKind::Box, {3, 0, 0});
    grandchild->Object().SetParent(inner);
    AddMesh(MeshKind::Box, {-3, 0, 0});  // outside: no outline

    struct Case {
        const char* name;
        std::function<void()> change;
        // Expected hulls. With the inner outline disabled its box goes to the outer one, 2 + 1 = 3
        // red. With the inner one at width 0 the box gets none: that outline still counts as the
        // nearest and blocks the outer one.
        int red, blue;  // hulls of each outline
    };
    const Case cases[] = {
        {"both", [] {}, 2, 1},
        {"inner at width 0 hides its own", [&] { innerOutline->SetWidth(0.0f); }, 2, 0},
        {"inner disabled: the outer one reaches down", [&] { innerOutline->SetEnabled(false); }, 3, 0},
        {"outer disabled", [&] { outline->SetEnabled(false); }, 0, 1},
        {"outer faded out", [&] { outline->SetColor({1, 0, 0, 0}); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes alter the same two outlines, so everything a case may touch is put back
        // before the next one.
        outline->SetEnabled(true);
        outline->SetColor({1, 0, 0, 1});
        innerOutline->SetEnabled(true);
        innerOutline->SetWidth(0.2f);
        c.change();
        Build();
        EXPECT_EQ(frame.batches.size(), 3u);  // sphere, box, plane: the hulls batch apart
        int red = 0, blue = 0, hulls = 0;
        for (const host::MeshBatch& b : frame.outlineBatches) {
            hulls += b.instanceCount;
            for (int i = 0; i < b.instanceCount; ++i) {
                // Hulls are stored in the same array as the meshes, and the outline batches point
                // into it with their own ranges.
                const host::MeshInstance& hull = frame.instances[static_cast<size_t>(b.firstInstance + i)];
                if (hull.color[0] == 1.0f) {
                    ++red;
                    // In a hull the params hold the width and then its unit, unlike in a mesh
                    // instance, whose second value is the flash.
                    EXPECT_EQ(hull.params[0], 5.0f);
                    EXPECT_EQ(hull.params[1], 1.0f);  // in pixels
                } else if (hull.color[2] == 1.0f) {
                    ++blue;
                    EXPECT_EQ(hull.params[0], 0.2f);
                    EXPECT_EQ(hull.params[1], 0.0f);  // in world units
                }
            }
        }
        // Would fail for a hull with neither colour, for instance one made for the box outside
        // both outlines.
        EXPECT_EQ(hulls, red + blue);
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(blue, c.blue);
        // The five meshes stay in the array in all cases, and the hulls come on top of them.
        EXPECT_EQ(frame.instances.size(), 5u + static_cast<size_t>(hulls));
    }
}

// Each volume's settings are lerped from neutral by its weight and the differences added up.
TEST_F(FrameTest, PostProcessVolumesBlendByWeight) {
    Build();
    EXPECT_TRUE(frame.post.IsNeutral());

    host::PostProcessVolume* a = engine.CreateObject("a")->AddComponent<host::PostProcessVolume>();
    host::PostProcessVolume* b = engine.CreateObject("b")->AddComponent<host::PostProcessVolume>();
    struct Case {
        const char* name;
        float weightA, weightB;
        bool neutral;
        // Expected blend. With a at half weight, saturation is 1 + 0.5 * (0 - 1) = 0.5 and
        // vignette 0.5 * 0.6 = 0.3. With both in full, the vignettes add up to 0.6 + 0.2 = 0.8 and
        // the blooms to 2.
        float saturation, contrast, vignette, tintG, vignetteR, bloom, threshold;
    };
    // a: saturation 0, vignette 0.6 in red, bloom 1 at 0.5; b: contrast 2, tint green 0.5,
    // vignette 0.2 in blue, bloom 1 at 0.9.
    const Case cases[] = {
        {"none", 0.0f, 0.0f, true, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.8f},
        {"a half", 0.5f, 0.0f, false, 0.5f, 1.0f, 0.3f, 1.0f, 1.0f, 0.5f, 0.5f},
        {"a full", 1.0f, 0.0f, false, 0.0f, 1.0f, 0.6f, 1.0f, 1.0f, 1.0f, 0.5f},
        {"b full", 0.0f, 1.0f, false, 1.0f, 2.0f, 0.2f, 0.5f, 0.0f, 1.0f, 0.9f},
        {"both full", 1.0f, 1.0f, false, 0.0f, 2.0f, 0.8f, 0.5f, 0.75f, 2.0f, 0.7f},
        {"weights beyond 1 count as 1", 3.0f, -1.0f, false, 0.0f, 1.0f, 0.6f, 1.0f, 1.0f, 1.0f, 0.5f},
    };
    a->saturation = 0.0f;
    a->vignette = 0.6f;
    a->vignetteColor = {1, 0, 0, 1};
    a->bloom = 1.0f;
    a->bloomThreshold = 0.5f;
    b->contrast = 2.0f;
    b->tint = {1.0f, 0.5f, 1.0f, 1.0f};
    b->vignette = 0.2f;
    b->vignetteColor = {0, 0, 1, 1};
    b->bloom = 1.0f;
    b->bloomThreshold = 0.9f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Weights are clamped to the range 0 to 1, so the last case with 3 and -1 gives the same
        // result as "a full".
        a->SetWeight(c.weightA);
        b->SetWeight(c.weightB);
        Build();
        const host::PostProcessSettings& s = frame.post;
        EXPECT_EQ(s.IsNeutral(), c.neutral);
        EXPECT_NEAR(s.saturation, c.saturation, 1e-5f);
        EXPECT_NEAR(s.contrast, c.contrast, 1e-5f);
        EXPECT_NEAR(s.vignette, c.vignette, 1e-5f);
        EXPECT_NEAR(s.tint.g, c.tintG, 1e-5f);
        // The colours are averaged by how much vignette each volume brings: 0.6 red and 0.2 blue
        // give a red of 0.6 / 0.8 = 0.75. At half weight a alone still gives full red, as a weaker
        // vignette is not a paler one.
        EXPECT_NEAR(s.vignetteColor.r, c.vignetteR, 1e-5f);
        EXPECT_NEAR(s.bloom, c.bloom, 1e-5f);
        // The threshold is averaged by bloom in the same way: (1 * 0.5 + 1 * 0.9) / 2 = 0.7. A
        // volume without bloom has no say in it, and with no bloom anywhere the neutral 0.8
        // remains.
        EXPECT_NEAR(s.bloomThreshold, c.threshold, 1e-5f);
    }
    // Disabled or inactive volumes do not count.
    a->SetWeight(1.0f);
    b->SetEnabled(false);
    a->Object().SetActive(false);
    Build();
    EXPECT_TRUE(frame.post.IsNeutral());
}

TEST_F(FrameTest, SpriteAndParticlePropertyBlocksReachTheirVertices) {
    auto* sprite = engine.CreateObject("sprite")->AddComponent<host::SpriteRenderer>();
    sprite->color = {1, 0, 0, 1};
    sprite->SetPropertyColor("emission", {0, 1, 0, 1});
    sprite->SetPropertyFloat("emissionStrength", 0.5f);
    sprite->SetPropertyFloat("flash", 0.25f);
    Build();
    // A sprite is two triangles, so six vertices.
    ASSERT_EQ(frame.worldVertices.size(), 6u);
    const host::QuadVertex& v = frame.worldVertices[0];
    EXPECT_EQ(v.rgba[0], 255);
    // The first three effect bytes hold the emission with its strength applied, 1 * 0.5 * 255 =
    // 127.5 rounded to 128. The fourth holds the flash, 0.25 * 255 = 63.75 rounded to 64.
    EXPECT_EQ(v.effect[1], 128);
    EXPECT_EQ(v.effect[3], 64);
    sprite->SetPropertyColor("color", {0, 0, 1, 1});
    Build();
    // The block's colour replaces the sprite's own, so the red goes to 0 and is not mixed with the
    // blue.
    EXPECT_EQ(frame.worldVertices[0].rgba[0], 0);
    EXPECT_EQ(frame.worldVertices[0].rgba[2], 255);
    sprite->ClearPropertyBlock();
    Build();
    // The sprite's colour was covered and not overwritten, so it returns once the block is
    // cleared.
    EXPECT_EQ(frame.worldVertices[0].rgba[0], 255);
    EXPECT_EQ(frame.worldVertices[0].effect[1], 0);
    // Removed so that the world vertices checked below come from the particles alone.
    engine.Destroy(&sprite->Object());

    host::GameObject* fx = engine.CreateObject("fx");
    auto* ps = fx->AddComponent<host::ParticleSystem>();
    ps->startColor = {1.0f, 0.5f, 1.0f, 1.0f};
    auto* look = fx->AddComponent<host::ParticleRenderer>();
    look->SetPropertyColor("color", {0.5f, 1.0f, 1.0f, 1.0f});  // multiplies each particle's colour
    look->SetPropertyFloat("flash", 1.0f);
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);
    Build();
    // The loop below would pass on an empty frame, so there must be particles first.
    ASSERT_FALSE(frame.worldVertices.empty());
    for (const host::QuadVertex& p : frame.worldVertices) {
        // Here the block's colour multiplies instead of replacing: red is 1.0 * 0.5 and green 0.5
        // * 1.0, both 128 after rounding. A replaced colour would give 255 for green.
        EXPECT_EQ(p.rgba[0], 128);
        EXPECT_EQ(p.rgba[1], 128);
        EXPECT_EQ(p.effect[3], 255);
    }
}

// Values changed during a frame are what the next frame draws or emits.
TEST_F(FrameTest, LightAndEmitterValuesSetAtRunTimeCountNextFrame) {
    auto* light = engine.CreateObject("light")->AddComponent<host::Light>();
    light->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    light->SetIntensity(2.0f);
    Build();
    // The intensity is multiplied into the colour: 1.0 * 2 = 2 and 0.5 * 2 = 1. The result may go
    // above 1 and is not clamped.
    EXPECT_FLOAT_EQ(frame.lightColor[0].x, 2.0f);
    EXPECT_FLOAT_EQ(frame.lightColor[0].y, 1.0f);
    EXPECT_EQ(light->Intensity(), 2.0f);
    light->SetIntensity(0.0f);
    Build();
    EXPECT_EQ(frame.lightColor[0], Vec3(0.0f));

    auto* ps = engine.CreateObject("fx")->AddComponent<host::ParticleSystem>();
    // Longer than the two seconds simulated, so no particle dies and the growth of the count is
    // what was emitted.
    ps->startLifetime = 10.0f;
    ps->SetRateOverTime(60.0f);
    engine.Frame(1.0f);
    const int first = ps->ParticleCount();
    EXPECT_NEAR(first, 60, 1);
    ps->SetRateOverTimeMultiplier(0.5f);
    engine.Frame(1.0f);
    // 60 per second * 0.5 for one second gives 30 more. The tolerance of 1 leaves room for a
    // fraction of a particle carried between frames.
    EXPECT_NEAR(ps->ParticleCount() - first, 30, 1);
    // The multiplier is kept apart from the rate, so reading the rate back still gives the value
    // that was set.
    EXPECT_EQ(ps->RateOverTime(), 60.0f);
}

TEST_F(FrameTest, LinesAreBandsOfTheirWidthFacingTheCamera) {
    host::GameObject* o = engine.CreateObject("circle");
    o->SetPosition({10, 0, 0});
    auto* line = o->AddComponent<host::LineRenderer>();
    line->widthMultiplier = 0.2f;
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Build();
    EXPECT_EQ(frame.lineVertices.size(), 3u * 6u);  // open: one band per gap
    // Across a straight stretch the band is as wide as asked, in the plane facing the camera.
    const host::QuadVertex& a = frame.lineVertices[0];
    const host::QuadVertex& d = frame.lineVertices[5];
    // Vertices 0 and 5 sit on opposite edges of the band at the same end, so their distance is the
    // width.
    EXPECT_NEAR(glm::distance(Vec3(a.x, a.y, a.z), Vec3(d.x, d.y, d.z)), 0.2f, 1e-4f);
    // The points lie at z = 0 and the camera looks along z, so a band facing it has no depth.
    EXPECT_NEAR(a.z, 0.0f, 1e-5f);

    line->loop = true;
    line->useWorldSpace = false;
    Build();
    // Closing the loop adds a band from the last point to the first: four points now give four
    // bands instead of three.
    ASSERT_EQ(frame.lineVertices.size(), 4u * 6u);
    Vec3 centre(0.0f);
    for (const host::QuadVertex& v : frame.lineVertices) centre += Vec3(v.x, v.y, v.z);
    centre /= static_cast<float>(frame.lineVertices.size());
    // The points form a unit square with its middle at 0.5, and the object stands at x = 10, so
    // the local points end up around 10.5.
    EXPECT_NEAR(centre.x, 10.5f, 1e-3f);  // local points follow the object

    // Its property block recolours it and adds its emission and flash.
    line->SetPropertyColor("color", {0, 1, 0, 1});
    line->SetPropertyColor("emission", {1, 0, 0, 1});
    line->SetPropertyFloat("flash", 0.5f);
    Build();
    for (const host::QuadVertex& v : frame.lineVertices) {
        EXPECT_EQ(v.rgba[1], 255);
        EXPECT_EQ(v.rgba[0], 0);
        EXPECT_EQ(v.effect[0], 255);
        EXPECT_EQ(v.effect[3], 128);
    }

    // A single point has no gap to draw a band across, and the line must then leave no vertices
    // behind.
    line->SetPositionCount(1);
    Build();
    EXPECT_TRUE(frame.lineVertices.empty());
}

TEST_F(FrameTest, WorldSpritesAndParticlesDrawInOrderAndParticlesFadeOut) {
    host::GameObject* near = engine.CreateObject("near");
    near->AddComponent<host::SpriteRenderer>()->sprite = "heart";
    host::GameObject* far = engine.CreateObject("far");
    far->SetPosition({0, 0, 5});
    far->AddComponent<host::SpriteRenderer>()->color = {0, 0, 1, 1};
    host::GameObject* top = engine.CreateObject("top");
    top->SetPosition({0, 0, 9});
    auto* topSprite = top->AddComponent<host::SpriteRenderer>();
    // This sprite is the farthest of the three, so sorting by depth alone would draw it first; its
    // higher order has to outweigh that.
    topSprite->sortingOrder = 1;
    topSprite->color = {0, 1, 0, 1};
    Build();
    // Six vertices for each of three sprites: 0 to 5 are the blue far one, 6 to 11 the near one
    // and 12 to 17 the green one on top.
    ASSERT_EQ(frame.worldVertices.size(), 18u);
    // Lower order first, and far before near within an order; the higher order last whatever its depth.
    EXPECT_EQ(frame.worldVertices[0].rgba[2], 255);
    EXPECT_EQ(frame.worldVertices[0].rgba[0], 0);
    EXPECT_EQ(frame.worldVertices[6].rgba[0], 255);
    EXPECT_EQ(frame.worldVertices[12].rgba[1], 255);
    EXPECT_EQ(frame.worldVertices[12].rgba[0], 0);

    // The sprites are removed so that the vertex count below belongs to the particles alone.
    engine.Destroy(near);
    engine.Destroy(far);
    engine.Destroy(top);
    host::GameObject* fx = engine.CreateObject("fx");
    auto* ps = fx->AddComponent<host::ParticleSystem>();
    ps->rateOverTime = 30.0f;
    ps->startLifetime = 1.0f;
    ps->startSize = 0.5f;
    fx->AddComponent<host::ParticleRenderer>()->sprite = "sparkle";
    // 55 frames are about 0.92 seconds, just short of the lifetime of 1 second, so the first
    // particle is nearly faded but still there.
    for (int i = 0; i < 55; ++i) engine.Frame(1.0f / 60.0f);
    Build();
    ASSERT_GT(ps->ParticleCount(), 0);
    ASSERT_EQ(frame.worldVertices.size(), static_cast<size_t>(ps->ParticleCount()) * 6u);
    // The oldest particle (first) is close to its end and fainter than the newest (last).
    EXPECT_LT(frame.worldVertices.front().rgba[3], frame.worldVertices.back().rgba[3]);
    const host::QuadVertex& v0 = frame.worldVertices[0];
    const host::QuadVertex& v2 = frame.worldVertices[2];
    // Vertices 0 and 2 are opposite corners of the quad, so a size of 0.5 shows up as a diagonal
    // of 0.5 * sqrt(2) = 0.707.
    EXPECT_NEAR(glm::distance(Vec3(v0.x, v0.y, v0.z), Vec3(v2.x, v2.y, v2.z)), 0.5f * std::sqrt(2.0f), 1e-3f);
}

TEST_F(FrameTest, ImagesFillSliceAndFadeWithTheirGroup) {
    host::GameObject* ui = AddCanvas();
    host::Image* bar = AddImage(ui, {200, 40});
    Build();
    Vec2 min, max;
    UiBounds(min, max);
    // The image is centred on its parent, so a width of 200 runs from -100 to 100.
    EXPECT_NEAR(min.x, -100.0f, 1e-3f);
    EXPECT_NEAR(max.x, 100.0f, 1e-3f);
    EXPECT_EQ(frame.uiVertices.size(), 6u);

    struct Case {
        const char* name;
        host::ImageFillMethod method;
        float fill;
        // Bounds of what remains, with y pointing up. The horizontal half keeps the left side, and
        // the vertical quarter keeps 40 * 0.25 = 10 units from the bottom, -20 to -10. Three
        // radial quarters still span the full rectangle, as the missing upper left quarter moves
        // no outer edge.
        Vec2 min, max;
    };
    const Case cases[] = {
        {"horizontal half", host::ImageFillMethod::Horizontal, 0.5f, {-100, -20}, {0, 20}},
        {"vertical quarter", host::ImageFillMethod::Vertical, 0.25f, {-100, -20}, {100, -10}},
        // Clockwise from the top: a quarter turn covers the upper-right quarter.
        {"radial quarter", host::ImageFillMethod::Radial, 0.25f, {0, 0}, {100, 20}},
        {"radial three quarters", host::ImageFillMethod::Radial, 0.75f, {-100, -20}, {100, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->fillMethod = c.method;
        bar->SetFillAmount(c.fill);
        Build();
        UiBounds(min, max);
        EXPECT_NEAR(min.x, c.min.x, 1e-2f);
        EXPECT_NEAR(min.y, c.min.y, 1e-2f);
        EXPECT_NEAR(max.x, c.max.x, 1e-2f);
        EXPECT_NEAR(max.y, c.max.y, 1e-2f);
    }
    bar->SetFillAmount(0.0f);
    Build();
    // An image filled to 0 adds no vertices, not a quad without area.
    EXPECT_TRUE(frame.uiVertices.empty());

    // A sliced sprite is nine pieces whose corners keep their size; borders shrink to fit.
    bar->fillMethod = host::ImageFillMethod::None;
    bar->sprite = "rounded";  // 26-unit borders
    host::RectTransform* rect = bar->GetComponent<host::RectTransform>();
    rect->sizeDelta = {200, 80};
    Build();
    EXPECT_EQ(frame.uiVertices.size(), 9u * 6u);
    // The first two vertices span the top edge of a corner piece. 360 is half the canvas width and
    // turns their distance back into units.
    EXPECT_NEAR(frame.uiVertices[1].x * 360.0f - frame.uiVertices[0].x * 360.0f, 26.0f, 1e-2f);
    rect->sizeDelta = {20, 80};
    Build();
    // Two borders of 26 do not fit into a width of 20, so they shrink to 10 each and the corners
    // meet without overlapping.
    EXPECT_NEAR(frame.uiVertices[1].x * 360.0f - frame.uiVertices[0].x * 360.0f, 10.0f, 1e-2f);

    auto* group = ui->AddComponent<host::CanvasGroup>();
    group->alpha = 0.5f;
    bar->color = {1, 1, 1, 0.5f};
    Build();
    // The alphas of group and image multiply: 0.5 * 0.5 * 255 = 63.75, rounded to 64.
    EXPECT_EQ(frame.uiVertices[0].rgba[3], 64);
    group->alpha = 0.0f;
    Build();
    // A group faded to 0 leaves its images out of the frame altogether.
    EXPECT_TRUE(frame.uiVertices.empty());
}

TEST_F(FrameTest, UnknownSpritesDrawPlainAndTheUiNeedsNoCamera) {
    // With the one camera off, the box added below must not be gathered, while the UI, which is
    // placed by the screen size, still is.
    camera->SetEnabled(false);
    host::GameObject* ui = AddCanvas();
    AddImage(ui, {50, 50}, "no_such_sprite");
    AddMesh(MeshKind::Box, {0, 0, 0});
    Build();
    EXPECT_FALSE(frame.hasCamera);
    EXPECT_TRUE(frame.instances.empty());
    // An unknown name gives one plain quad: the image is neither dropped nor cut into nine slices.
    ASSERT_EQ(frame.uiVertices.size(), 6u);
    // Plain white: every corner samples the solid sprite's single colour.
    const host::AtlasRegion& white = resources_->atlas.Region(resources_->sprites.White().region);
    for (const host::QuadVertex& v : frame.uiVertices) {
        EXPECT_GE(v.u, white.uvTopLeft.x);
        EXPECT_LE(v.u, white.uvBottomRight.x);
    }
}

}  // namespace
