// Drawing real frames offscreen: a lit box on the clear colour, lighting on the side the light
// comes from (which also proves the culling keeps the faces towards the camera), the outline band,
// UI over the scene, the batching of a level-sized scene and the PNG written for screenshots.
// Skipped cleanly where no GL context can be made.

#include <gtest/gtest.h>
#include <unistd.h>

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/ObjectTemplate.h"
#include "host/Log.h"
#include "host/Trace.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/CanvasTypes.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/Text.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/OffscreenContext.h"
#include "host/render/RenderTypes.h"
#include "host/render/Renderer.h"
#include "tests/host/render/OffscreenFrame.h"

namespace {

using host::Color;
using host::Vec2;
using host::Vec3;

using render_test::kSize;
using render_test::Pixel;

class RenderTest : public render_test::OffscreenFrame {};

TEST_F(RenderTest, BoxInFrontOfTheCameraIsLitOnTheClearColour) {
    AddLight({30, 20, 0});
    AddMesh(host::MeshKind::Box, {0, 0, 0}, {1.0f, 0.3f, 0.3f, 1.0f});
    Render();
    const Pixel centre = At(kSize / 2, kSize / 2);
    EXPECT_FALSE(IsClear(centre));
    EXPECT_GT(centre.r, 120);
    EXPECT_GT(centre.r, centre.g + 40);
    EXPECT_TRUE(IsClear(At(1, 1)));
    EXPECT_TRUE(IsClear(At(kSize - 2, kSize - 2)));
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 1);
    EXPECT_EQ(renderer_->LastFrameStats().meshInstances, 1);

    // Without a camera nothing of the scene is drawn.
    camera->SetEnabled(false);
    Render();
    const Pixel empty = At(kSize / 2, kSize / 2), corner = At(1, 1);
    EXPECT_EQ(std::tie(empty.r, empty.g, empty.b), std::tie(corner.r, corner.g, corner.b));
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 0);
}

TEST_F(RenderTest, SurfacesFacingTheLightAreBrighter) {
    AddLight({0, 90, 0});  // travelling along +x: lights the left side of what the camera sees
    host::MeshRenderer* ball = AddMesh(host::MeshKind::Sphere, {0, 0, 0}, {0.9f, 0.9f, 0.9f, 1.0f});
    ball->segments = 32;
    Render();
    const Pixel left = At(kSize / 2 - 14, kSize / 2), right = At(kSize / 2 + 14, kSize / 2);
    EXPECT_GT(left.r, right.r + 40) << left.r << " vs " << right.r;
}

// An outline shows along a round silhouette whether the object is near or far (a few pixels
// across), never on a face seen square on, and not at all at strength 0.
TEST_F(RenderTest, OutlineFollowsTheSilhouetteAtEverySize) {
    struct Case {
        host::MeshKind mesh;
        float scale;
        float outline;
        bool edgeOutlined;
    };
    const Case cases[] = {
        {host::MeshKind::Sphere, 1.0f, 1.0f, true},
        {host::MeshKind::Sphere, 0.25f, 1.0f, true},
        {host::MeshKind::Sphere, 1.0f, 0.0f, false},
        {host::MeshKind::Box, 1.0f, 1.0f, false},
    };
    AddLight({30, 20, 0});
    host::MeshRenderer* m = AddMesh(host::MeshKind::Sphere, {0, 0, 0}, {0.9f, 0.15f, 0.15f, 1.0f});
    m->SetPropertyColor("outlineColor", {0.0f, 1.0f, 0.0f, 1.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mesh " << static_cast<int>(c.mesh) << " scale " << c.scale
                                        << " outline " << c.outline);
        m->mesh = c.mesh;
        m->Object().SetLocalScale(Vec3(c.scale));
        m->SetPropertyFloat("outline", c.outline);
        Render();
        const int y = kSize / 2;
        int first = 0;
        while (first < kSize / 2 && IsClear(At(first, y))) ++first;
        ASSERT_LT(first, kSize / 2);
        // One pixel in from the partly covered one at the silhouette.
        const Pixel edge = At(first + 1, y), centre = At(kSize / 2, y);
        EXPECT_EQ(edge.g > edge.r, c.edgeOutlined) << edge.r << " " << edge.g << " " << edge.b;
        EXPECT_GT(centre.r, centre.g + 60) << centre.r << " " << centre.g;
    }
}

TEST_F(RenderTest, CanvasDrawsOverTheSceneWithItsGroupAlpha) {
    AddLight({30, 20, 0});
    AddMesh(host::MeshKind::Box, {0, 0, 0}, {0.2f, 0.9f, 0.2f, 1.0f});
    engine.GetInput().SetScreenSize({kSize, kSize});
    host::GameObject* ui = engine.CreateObject("ui");
    auto* canvas = ui->AddComponent<host::Canvas>();
    canvas->referenceResolution = {kSize, kSize};
    // A blue band over the top half, stretched by its anchors.
    host::GameObject* band = engine.CreateObject("band", ui);
    auto* rect = band->AddComponent<host::RectTransform>();
    rect->anchorMin = {0, 0.5f};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* image = band->AddComponent<host::Image>();
    image->color = {0, 0, 1, 1};
    Render();
    EXPECT_GT(At(kSize / 2, kSize / 4).b, 240);
    EXPECT_LT(At(kSize / 2, kSize / 4).g, 10);
    EXPECT_GT(At(kSize / 2, kSize * 3 / 4).g, 100);  // the box below the band
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 2);

    auto* group = band->AddComponent<host::CanvasGroup>();
    group->alpha = 0.5f;
    Render();
    const Pixel half = At(kSize / 2, kSize / 4);
    EXPECT_NEAR(half.b, (255 + 77) / 2, 4);
    group->alpha = 0.0f;
    Render();
    EXPECT_TRUE(IsClear(At(kSize / 2, kSize / 8)));
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 1);
}

TEST_F(RenderTest, TextLeavesInkInsideItsRectangle) {
    engine.GetInput().SetScreenSize({kSize, kSize});
    host::GameObject* ui = engine.CreateObject("ui");
    ui->AddComponent<host::Canvas>()->referenceResolution = {kSize, kSize};
    host::GameObject* label = engine.CreateObject("label", ui);
    auto* rect = label->AddComponent<host::RectTransform>();
    rect->sizeDelta = {80, 30};
    auto* text = label->AddComponent<host::Text>();
    text->text = "Kiss!";
    text->fontSize = 24;
    text->color = {1, 1, 1, 1};
    Render();
    int inkInside = 0, inkOutside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool ink = At(x, y).r > 128;
            const bool inside = std::abs(x - kSize / 2) <= 40 && std::abs(y - kSize / 2) <= 15;
            (inside ? inkInside : inkOutside) += ink ? 1 : 0;
        }
    EXPECT_GT(inkInside, 60);
    EXPECT_EQ(inkOutside, 0);
}

TEST_F(RenderTest, LevelSizedSceneNeedsFewDrawCalls) {
    AddLight({40, 30, 0});
    AddLight({-20, -120, 0})->intensity = 0.3f;
    const host::MeshKind kinds[] = {host::MeshKind::Box, host::MeshKind::Sphere, host::MeshKind::Heart,
                                    host::MeshKind::SawBlade, host::MeshKind::Torus};
    for (int i = 0; i < 40; ++i) {
        host::MeshRenderer* m = AddMesh(kinds[i % 5], {(i % 8) * 0.3f - 1.0f, (i / 8) * 0.3f - 0.6f, 1.0f},
                                        {0.1f * (i % 10), 0.5f, 1.0f - 0.02f * i, 1.0f});
        m->Object().SetLocalScale(Vec3(0.2f));
    }
    host::GameObject* ui = engine.CreateObject("ui");
    ui->AddComponent<host::Canvas>();
    for (int i = 0; i < 10; ++i) {
        host::GameObject* e = engine.CreateObject("element", ui);
        e->AddComponent<host::RectTransform>()->sizeDelta = {100, 40};
        e->AddComponent<host::Image>()->sprite = "rounded";
        e->AddComponent<host::Text>()->text = "12";
    }
    Render(90, 160);
    const host::RenderStats& stats = renderer_->LastFrameStats();
    EXPECT_EQ(stats.meshInstances, 40);
    EXPECT_EQ(stats.meshBatches, 5);  // one per shape, whatever the colours
    EXPECT_EQ(stats.drawCalls, 6);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrame) {
    AddLight({30, 20, 0});
    AddMesh(host::MeshKind::Heart, {0, 0, 0}, {1.0f, 0.2f, 0.4f, 1.0f});
    const std::string path = testing::TempDir() + "smooch_render_test_" + std::to_string(::getpid()) + ".png";
    std::string error;
    ASSERT_TRUE(renderer_->RenderToPng(engine, 40, 70, path, error)) << error;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 70);
    const unsigned char* centre = data + (35 * 40 + 20) * 3;
    EXPECT_GT(centre[0], centre[1] + 60);  // the heart, not the clear colour
    stbi_image_free(data);
    std::remove(path.c_str());

    EXPECT_FALSE(renderer_->RenderToPng(engine, 40, 70, "/nonexistent-folder/x.png", error));
    EXPECT_FALSE(error.empty());
}

// The status line: a bar across the top with light text on it, the rest of the picture as it was,
// one line tall however long the text, and gone again once it is empty.
TEST_F(RenderTest, StatusLineIsOneBarAcrossTheTop) {
    const int w = 240, h = 160;
    auto barRows = [&] {
        int rows = 0;
        for (int y = 0; y < h && !IsClear(At(w / 2, y)); ++y) ++rows;
        return rows;
    };
    auto inkInRows = [&](int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < w; ++x) ink += At(x, y).g > 120 ? 1 : 0;
        return ink;
    };
    renderer_->SetStatusLine("assets/scenes/level1.json: /objects/3/name: expected a string");
    Render(w, h);
    const int bar = barRows();
    EXPECT_GE(bar, 12);
    EXPECT_LT(bar, h / 4);
    const Pixel barColour = At(1, 1);
    EXPECT_GT(barColour.r, barColour.g + 40) << "a red bar";
    EXPECT_GT(inkInRows(0, bar), 40) << "with light text";
    for (int y = bar; y < h; ++y) ASSERT_TRUE(IsClear(At(w / 2, y)) && IsClear(At(2, y))) << "row " << y;

    renderer_->SetStatusLine(std::string(400, 'W') + " the end");
    Render(w, h);
    EXPECT_EQ(barRows(), bar) << "a long line stays one line";
    EXPECT_GT(inkInRows(0, bar), 40);

    renderer_->SetStatusLine("");
    Render(w, h);
    EXPECT_TRUE(IsClear(At(1, 1)));
    EXPECT_TRUE(IsClear(At(w / 2, 2)));
}

// The demo scene of the renderer loads and shows its primitives where its camera sees them. Set
// SMOOCH_RENDER_DEMO_PNG to a file name to keep the picture.
TEST(RenderDemoTest, DemoSceneShowsItsPrimitives) {
    host::OffscreenContext context;
    std::string error;
    if (!context.Create(360, 640, error)) GTEST_SKIP() << "no GL context: " << error;
    host::RegisterRenderTypes(host::TypeRegistry::Global());
    host::RegisterCanvasTypes(host::TypeRegistry::Global());
    host::SetLogQuiet(true);
    host::EngineConfig config;
    config.assetsRoot = SMOOCH_ASSETS_DIR;
    host::Engine engine(config);
    auto scene = engine.Assets().LoadScene("scenes/render-demo.json", error);
    ASSERT_TRUE(scene) << error;
    engine.Instantiate(*scene->objects);
    engine.Frame(1.0f / 60.0f);

    host::Renderer renderer;
    ASSERT_TRUE(renderer.Init(SMOOCH_ASSETS_DIR, error)) << error;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer.RenderToPixels(engine, 360, 640, rgba, error)) << error;
    if (const char* keep = std::getenv("SMOOCH_RENDER_DEMO_PNG")) {
        ASSERT_TRUE(renderer.RenderToPng(engine, 720, 1280, keep, error)) << error;
    }

    host::Camera* camera = host::Camera::Rendering(engine);
    ASSERT_NE(camera, nullptr);
    auto pixelOf = [&](const char* path) {
        host::GameObject* o = engine.FindObject("Stage")->FindChild(path);
        const Vec3 v = camera->WorldToViewportPoint(o->Position());
        const int x = static_cast<int>(v.x * 360), y = static_cast<int>((1.0f - v.y) * 640);
        const size_t i = (static_cast<size_t>(y) * 360 + x) * 4;
        return Pixel{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    const Pixel heart = pixelOf("Heart");
    EXPECT_GT(heart.r, heart.g + 80);  // red
    const Pixel saw = pixelOf("Saw");  // the hub in gold sits on the steel disc
    EXPECT_GT(saw.r, 120);
    const Pixel him = pixelOf("Him");
    EXPECT_GT(him.b, him.r + 40);  // blue
    EXPECT_LE(renderer.LastFrameStats().drawCalls, 15);
}

}  // namespace
