// Effects seen in real frames drawn offscreen: property-block changes on a mesh and a sprite show on
// the next frame, an outline is a ring of its colour just outside the silhouette (none at width 0),
// and post-processing volumes grade the scene by their weight, darken the corners and glow around
// bright parts, while the UI stays as it was. Skipped cleanly where no GL context can be made.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/canvas/Canvas.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/SpriteRenderer.h"
#include "host/render/Gl.h"
#include "host/render/Outline.h"
#include "host/render/PostProcessVolume.h"
#include "tests/host/render/OffscreenFrame.h"

namespace {

using host::Color;
using host::Vec3;
using render_test::kSize;
using render_test::Pixel;

// Spread between the strongest and the weakest channel: 0 for any grey, and 230 - 51 = 179 for a
// red of (230, 51, 51). It measures how much colour is left without caring about the hue.
int Chroma(Pixel p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); }
// Brightness as a plain sum from 0 to 765, so a tolerance of 3 on it allows about one step per
// channel.
int Sum(Pixel p) { return p.r + p.g + p.b; }

class RenderEffectsTest : public render_test::OffscreenFrame {
protected:
    // How many pixels of the outline's colour lie just outside the silhouette, walking from the
    // first pixel of the mesh (found in `bare`, drawn without outline) outward along (dx, dy).
    int RingWidth(const std::vector<uint8_t>& bare, int x, int y, int dx, int dy, Pixel outline) const {
        // Reads the saved frame with four bytes per pixel, row after row: pixel (2, 1) of a 96
        // wide frame starts at (1 * 96 + 2) * 4 = 392. Alpha is left out.
        const auto bareAt = [&](int px, int py) {
            const size_t i = (static_cast<size_t>(py) * kSize + px) * 4;
            return Pixel{bare[i], bare[i + 1], bare[i + 2]};
        };
        // From the centre outward to the last pixel of the mesh.
        while (x + dx >= 0 && x + dx < kSize && y + dy >= 0 && y + dy < kSize && !IsClear(bareAt(x + dx, y + dy))) {
            // The loop looks one pixel ahead before it moves, so x and y end on the last mesh
            // pixel and not on the first clear one. The image border ends the walk as well.
            x += dx;
            y += dy;
        }
        int ring = 0;
        // Counting starts one pixel past the silhouette and gives at most 11. It ends at the first
        // pixel of another colour, so a ring that does not touch the mesh counts as 0.
        for (int step = 1; step < 12; ++step) {
            const int px = x + dx * step, py = y + dy * step;
            if (px < 0 || px >= kSize || py < 0 || py >= kSize) break;
            const Pixel p = At(px, py);
            // The 40 is shared by all three channels. Against pure green, (0, 230, 0) is off by 25
            // and still counts, while a blended edge pixel of (20, 220, 20) is off by 75 and ends
            // the ring.
            if (std::abs(p.r - outline.r) + std::abs(p.g - outline.g) + std::abs(p.b - outline.b) > 40) break;
            ++ring;
        }
        return ring;
    }
};

TEST_F(RenderEffectsTest, MeshPropertyBlockChangesShowOnTheNextFrame) {
    AddLight({30, 20, 0});
    auto material = std::make_shared<host::Material>();
    material->color = {0.8f, 0.1f, 0.1f, 1.0f};
    host::MeshRenderer* ball = AddMesh(host::MeshKind::Sphere, {0, 0, 0}, {});
    // The block is emptied so that the material's own colour shows; a "color" entry left in it
    // would win over the material.
    ball->ClearPropertyBlock();
    ball->material = material;
    // Set by someone else before: must survive every read-change-write below.
    ball->SetPropertyFloat("rim", 0.0f);

    // A change to the block and a test of the centre pixel. The cases do not build on one another,
    // because the block is put back after each.
    struct Case {
        const char* name;
        std::function<void(host::MaterialPropertyBlock&)> change;
        std::function<bool(Pixel)> expect;
    };
    const Case cases[] = {
        {"material only", [](host::MaterialPropertyBlock&) {}, [](Pixel p) { return p.r > p.g + 80 && p.r > p.b + 80; }},
        {"color", [](host::MaterialPropertyBlock& b) { b.SetColor("color", {0.1f, 0.1f, 0.9f, 1.0f}); },
         [](Pixel p) { return p.b > p.r + 80; }},
        {"emission", [](host::MaterialPropertyBlock& b) { b.SetColor("emission", {0.0f, 0.8f, 0.0f, 1.0f}); },
         [](Pixel p) { return p.g > 150; }},
        {"emission at strength 0", [](host::MaterialPropertyBlock& b) {
             // Setting a colour alone would turn the ball green as in the case before; strength 0
             // has to cancel it completely and leave the red of the material.
             b.SetColor("emission", {0.0f, 0.8f, 0.0f, 1.0f});
             b.SetFloat("emissionStrength", 0.0f);
         },
         [](Pixel p) { return p.g < 60 && p.r > p.g + 80; }},
        {"flash", [](host::MaterialPropertyBlock& b) { b.SetFloat("flash", 1.0f); },
         [](Pixel p) { return p.r > 245 && p.g > 245 && p.b > 245; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::MaterialPropertyBlock block;
        // The block is read before it is changed, since SetPropertyBlock writes it back as a whole
        // and entries missing from it, such as "rim", would be lost.
        ball->GetPropertyBlock(block);
        c.change(block);
        ball->SetPropertyBlock(block);
        Render();
        const Pixel centre = At(kSize / 2, kSize / 2);
        EXPECT_TRUE(c.expect(centre)) << centre.r << " " << centre.g << " " << centre.b;
        // Starts at a value the renderer was not given, so a lookup that leaves it alone cannot
        // pass for the stored 0.
        float rim = -1.0f;
        ball->GetPropertyBlock(block);
        EXPECT_TRUE(block.GetFloat("rim", rim));
        EXPECT_EQ(rim, 0.0f);
        ball->ClearPropertyBlock();
        // Clearing also removes "rim", so it is put back for the next case to carry along.
        ball->SetPropertyFloat("rim", 0.0f);
    }
    EXPECT_EQ(material->color.b, 0.1f);  // the shared material is untouched
}

TEST_F(RenderEffectsTest, SpritePropertyBlockChangesShowOnTheNextFrame) {
    host::GameObject* o = engine.CreateObject("sprite");
    // At half size the sprite leaves the corners of the frame free, which the check of pixel (2,
    // 2) at the end relies on.
    o->SetLocalScale(Vec3(0.5f));
    auto* sprite = o->AddComponent<host::SpriteRenderer>();
    sprite->color = {0.9f, 0.1f, 0.1f, 1.0f};
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool(Pixel)> expect;
    };
    const Case cases[] = {
        {"its own colour", [] {}, [](Pixel p) { return p.r > 220 && p.g < 40 && p.b < 40; }},
        {"color", [&] { sprite->SetPropertyColor("color", {0.1f, 0.9f, 0.1f, 1.0f}); },
         [](Pixel p) { return p.g > 220 && p.r < 40; }},
        {"emission adds", [&] { sprite->SetPropertyColor("emission", {0.0f, 0.0f, 1.0f, 1.0f}); },
         [](Pixel p) { return p.r > 220 && p.b > 240 && p.g < 40; }},
        {"emission strength scales it", [&] {
             // The sprite's own blue of 0.1 gives about 26 and the emission 1.0 * 0.5 about 128,
             // so 154 is expected. Without the strength the sum would be cut off at 255.
             sprite->SetPropertyColor("emission", {0.0f, 0.0f, 1.0f, 1.0f});
             sprite->SetPropertyFloat("emissionStrength", 0.5f);
         },
         [](Pixel p) { return std::abs(p.b - (26 + 128)) < 12; }},
        {"flash", [&] { sprite->SetPropertyFloat("flash", 1.0f); },
         [](Pixel p) { return p.r > 245 && p.g > 245 && p.b > 245; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes go straight into the sprite's block, so without clearing it the colour of one
        // case would still be there in the next.
        sprite->ClearPropertyBlock();
        c.change();
        Render();
        const Pixel centre = At(kSize / 2, kSize / 2);
        EXPECT_TRUE(c.expect(centre)) << centre.r << " " << centre.g << " " << centre.b;
        EXPECT_TRUE(IsClear(At(2, 2)));
    }
}

TEST_F(RenderEffectsTest, OutlineIsARingOfItsColourJustOutsideTheSilhouette) {
    AddLight({30, 20, 0});
    // The ball hangs below this object so that one case can put the outline on the parent and
    // still expect the ring around the child.
    host::GameObject* holder = engine.CreateObject("holder");
    host::MeshRenderer* ball = AddMesh(host::MeshKind::Sphere, {0, 0, 0}, {0.9f, 0.15f, 0.15f, 1.0f}, holder);
    // More segments bring the silhouette closer to a circle, so the ring comes out nearly alike in
    // the four directions measured.
    ball->segments = 48;
    Render();
    // A copy, because the next Render overwrites pixels while the silhouette without outline is
    // needed by all the cases.
    const std::vector<uint8_t> bare = pixels;

    // At 3 units with a 40 degree view, 0.1 world units are about 4.4 of the 96 pixels.
    struct Case {
        const char* name;
        float width;
        bool inPixels;
        bool onParent;
        bool enabled;
        // Accepted ring in pixels, with room for edge pixels that fall to either side. For the
        // world width, the view at 3 units is 2 * 3 * tan(20 degrees) = 2.18 units high, so a unit
        // is 96 / 2.18 = 44 pixels and 0.1 units make 4.4, inside 3 to 6.
        int minRing, maxRing;
    };
    const Case cases[] = {
        {"4 pixels", 4.0f, true, false, true, 3, 5},
        {"2 pixels", 2.0f, true, false, true, 1, 3},
        {"0.1 world units", 0.1f, false, false, true, 3, 6},
        {"from the parent", 4.0f, true, true, true, 3, 5},
        {"width 0", 0.0f, true, false, true, 0, 0},
        {"disabled", 4.0f, true, false, false, 0, 0},
    };
    const Pixel green{0, 255, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::GameObject& owner = c.onParent ? *holder : ball->Object();
        auto* outline = owner.AddComponent<host::Outline>();
        outline->SetWidth(c.width);
        outline->SetWidthInPixels(c.inPixels);
        outline->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
        outline->SetEnabled(c.enabled);
        Render();
        const int c0 = kSize / 2;
        for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
            // The walk starts at the centre of the ball in all four directions, so a hull that is
            // shifted instead of widened shows as a thick side and a thin one.
            const int ring = RingWidth(bare, c0, c0, dx, dy, green);
            EXPECT_GE(ring, c.minRing) << "direction " << dx << "," << dy;
            EXPECT_LE(ring, c.maxRing) << "direction " << dx << "," << dy;
        }
        // The mesh itself keeps its colour; beyond the ring is the clear colour.
        const Pixel centre = At(c0, c0);
        EXPECT_GT(centre.r, centre.g + 60);
        EXPECT_TRUE(IsClear(At(c0 - 35, c0)));
        // Width 0 and a disabled outline must not add a hull at all, not just draw one that cannot
        // be seen.
        EXPECT_EQ(renderer_->LastFrameStats().outlineInstances, c.maxRing > 0 ? 1 : 0);
        // The outline has to be gone before the next case adds its own, or two would apply to the
        // same mesh. The frame after it passes no time.
        engine.Destroy(outline);
        engine.Frame(0.0f);
    }
}

class RenderPostProcessTest : public RenderEffectsTest {
protected:
    void SetUp() override {
        RenderEffectsTest::SetUp();
        // A skip in the base SetUp only ends that function, so it has to be checked here too;
        // otherwise the scene would be built without a GL context.
        if (IsSkipped()) return;
        AddLight({30, 20, 0});
        ball = AddMesh(host::MeshKind::Sphere, {0, 0, 0}, {0.9f, 0.2f, 0.2f, 1.0f});
        ball->SetPropertyColor("emission", {0.1f, 0.0f, 0.0f, 1.0f});
        // A UI square in the lower left corner, which post-processing must leave alone.
        engine.GetInput().SetScreenSize({kSize, kSize});
        host::GameObject* ui = engine.CreateObject("ui");
        // The reference resolution equals the frame size, so one canvas unit is one pixel and the
        // square's 16 units are 16 pixels.
        ui->AddComponent<host::Canvas>()->referenceResolution = {kSize, kSize};
        host::GameObject* square = engine.CreateObject("square", ui);
        auto* rect = square->AddComponent<host::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->sizeDelta = {16, 16};
        // Anchored to the lower left corner with its centre 8 units in, the 16 unit square covers
        // 0 to 16 both ways.
        rect->SetAnchoredPosition({8, 8});
        square->AddComponent<host::Image>()->color = {0.0f, 0.9f, 0.3f, 1.0f};
    }
    host::PostProcessVolume* AddVolume() { return engine.CreateObject("volume")->AddComponent<host::PostProcessVolume>(); }
    // Rows count from the top, so row 96 - 9 = 87 with column 8 lies in the middle of the square
    // at the bottom left.
    Pixel UiSquare() const { return At(8, kSize - 9); }

    host::MeshRenderer* ball = nullptr;
};

TEST_F(RenderPostProcessTest, SaturationFollowsTheVolumesWeight) {
    Render();
    const std::vector<uint8_t> plain = pixels;
    const int drawsWithout = renderer_->LastFrameStats().drawCalls;
    const Pixel before = At(kSize / 2, kSize / 2);
    const Pixel uiBefore = UiSquare();
    // The ball must be strongly coloured to begin with: halving a chroma above 120 moves it by
    // more than 60, far beyond the tolerance of 6 used below.
    ASSERT_GT(Chroma(before), 120);

    host::PostProcessVolume* volume = AddVolume();
    volume->SetSaturation(0.0f);
    struct Case {
        float weight;
        float chroma;  // of the unchanged frame's
    };
    // A saturation of 0 at weight 0.5 acts as 0.5, so half the chroma has to remain; at weight 1
    // none does.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.5f, 0.5f}, Case{1.0f, 0.0f}}) {
        SCOPED_TRACE(c.weight);
        volume->SetWeight(c.weight);
        Render();
        const Pixel p = At(kSize / 2, kSize / 2);
        EXPECT_NEAR(Chroma(p), Chroma(before) * c.chroma, 6) << p.r << " " << p.g << " " << p.b;
        const Pixel ui = UiSquare();
        // Compared exactly and without tolerance, since grading must not touch the UI at any
        // weight.
        EXPECT_EQ(std::tie(ui.r, ui.g, ui.b), std::tie(uiBefore.r, uiBefore.g, uiBefore.b));
    }

    // At weight 0 the frame is the very same and costs no pass.
    volume->SetWeight(0.0f);
    Render();
    // All bytes of the frame must match, not just the centre, so a volume at weight 0 cannot
    // change anything by rounding.
    EXPECT_EQ(pixels, plain);
    EXPECT_EQ(renderer_->LastFrameStats().postPasses, 0);
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, drawsWithout);
    volume->SetWeight(1.0f);
    Render();
    EXPECT_EQ(renderer_->LastFrameStats().postPasses, 1);
    // Grading adds one draw call for its single pass, and the scene is not drawn a second time.
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, drawsWithout + 1);
}

TEST_F(RenderPostProcessTest, VignetteDarkensTheCornersOnly) {
    Render();
    // The upper right corner is measured because the UI square sits in the lower left one and is
    // not graded.
    const Pixel corner = At(kSize - 3, 2), centre = At(kSize / 2, kSize / 2);
    host::PostProcessVolume* volume = AddVolume();
    volume->vignette = 0.8f;
    Render();
    const Pixel darkCorner = At(kSize - 3, 2), sameCentre = At(kSize / 2, kSize / 2);
    EXPECT_LT(Sum(darkCorner), Sum(corner) / 2);
    EXPECT_NEAR(Sum(sameCentre), Sum(centre), 3);
    // A white vignette lightens them instead.
    volume->vignetteColor = {1, 1, 1, 1};
    Render();
    // The vignette blends towards its colour, so with white the corner ends up well above its
    // brightness in the plain frame and not just back at it.
    EXPECT_GT(Sum(At(kSize - 3, 2)), Sum(corner) + 200);
}

TEST_F(RenderPostProcessTest, BloomGlowsAroundBrightPartsOnly) {
    ball->SetPropertyColor("emission", {1.0f, 1.0f, 1.0f, 1.0f});
    // Half the size puts the pixel 14 columns left of the centre outside the ball but close to it;
    // the assertion below confirms that it starts out clear.
    ball->Object().SetLocalScale(Vec3(0.5f));
    Render();
    const Pixel nearBefore = At(kSize / 2 - 14, kSize / 2), farBefore = At(4, kSize / 2);
    ASSERT_TRUE(IsClear(nearBefore));
    host::PostProcessVolume* volume = AddVolume();
    volume->bloom = 1.0f;
    volume->bloomThreshold = 0.7f;
    Render();
    EXPECT_GT(Sum(At(kSize / 2 - 14, kSize / 2)), Sum(nearBefore) + 30);
    // Column 4 is far from the ball and must stay as it was, so the glow fades with distance and
    // does not lift the whole frame.
    EXPECT_NEAR(Sum(At(4, kSize / 2)), Sum(farBefore), 3);
    // Bloom takes two passes where a change of saturation takes one.
    EXPECT_EQ(renderer_->LastFrameStats().postPasses, 2);
    // Above everything in the frame nothing glows.
    volume->bloomThreshold = 1.0f;
    Render();
    EXPECT_NEAR(Sum(At(kSize / 2 - 14, kSize / 2)), Sum(nearBefore), 3);
}

// The window draws into a framebuffer without multisampling: the passes work there too.
TEST_F(RenderPostProcessTest, GradesIntoAPlainFramebuffer) {
    // Starts with empty function pointers that LoadApi fills, which needs the fixture's GL context
    // to be current.
    host::gl::Api gl{};
    std::string error;
    ASSERT_TRUE(host::gl::LoadApi(gl, error)) << error;
    host::gl::GLuint fbo = 0, color = 0;
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(host::gl::kFramebuffer, fbo);
    gl.GenRenderbuffers(1, &color);
    gl.BindRenderbuffer(host::gl::kRenderbuffer, color);
    // This storage has one sample per pixel, which is the property under test.
    gl.RenderbufferStorage(host::gl::kRenderbuffer, host::gl::kRgba8, kSize, kSize);
    gl.FramebufferRenderbuffer(host::gl::kFramebuffer, host::gl::kColorAttachment0, host::gl::kRenderbuffer, color);
    ASSERT_EQ(gl.CheckFramebufferStatus(host::gl::kFramebuffer), host::gl::kFramebufferComplete);
    auto draw = [&] {
        renderer_->RenderFrame(engine, kSize, kSize);
        // Bound again before reading, so ReadPixels takes the picture from this framebuffer
        // whatever RenderFrame left bound.
        gl.BindFramebuffer(host::gl::kFramebuffer, fbo);
        pixels.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
        // The buffer has no padding between rows, and an alignment of 1 makes GL write it that
        // way.
        gl.PixelStorei(host::gl::kPackAlignment, 1);
        gl.ReadPixels(0, 0, kSize, kSize, host::gl::kRgba, host::gl::kUnsignedByte, pixels.data());
        // GL returns the bottom row first, which does not matter here because the ball covers the
        // centre either way up.
        return At(kSize / 2, kSize / 2);
    };
    const Pixel before = draw();
    AddVolume()->saturation = 0.0f;
    const Pixel grey = draw();
    // The default framebuffer is bound before the test's own one is deleted, so no deleted object
    // is in use.
    gl.BindFramebuffer(host::gl::kFramebuffer, 0);
    gl.DeleteFramebuffers(1, &fbo);
    gl.DeleteRenderbuffers(1, &color);
    EXPECT_GT(Chroma(before), 120);
    // Grey is allowed a difference of 2 between channels for rounding to 8 bits.
    EXPECT_LE(Chroma(grey), 2);
    // GL keeps an error until it is asked for, so this check covers the calls made before it and
    // not just the last one.
    EXPECT_EQ(gl.GetError(), host::gl::kNoError);
}

}  // namespace
