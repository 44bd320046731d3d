/*
 * Static pointers hold the context and renderer for a whole suite, while each test gets its own
 * engine, camera and pixel buffer. If suite setup fails, it leaves a reason string, and SetUp
 * skips on it before a test can reach the renderer. A test fills the engine, calls Render, then
 * reads the result through At, which needs a successful Render first because the buffer starts
 * empty.
 */
#pragma once
// A fixture for tests that draw small frames offscreen: one GL context and renderer per suite, a
// camera at (0, 0, -3) looking along +z on a known clear colour, helpers to add meshes and lights
// and to read pixels. Skips cleanly where no GL context can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Reflection.h"
#include "host/canvas/CanvasTypes.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/OffscreenContext.h"
#include "host/render/RenderTypes.h"
#include "host/render/Renderer.h"

namespace render_test {

constexpr int kSize = 96;
inline const host::Color kClear{0.1f, 0.2f, 0.3f, 1.0f};

struct Pixel {
    int r, g, b;
};

class OffscreenFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        context_ = new host::OffscreenContext;
        std::string error;
        // On failure the renderer is never created, so its pointer stays null and teardown's
        // delete does nothing.
        if (!context_->Create(kSize, kSize, error)) {
            skipReason_ = new std::string("no GL context: " + error);
            return;
        }
        renderer_ = new host::Renderer;
        if (!renderer_->Init(SMOOCH_ASSETS_DIR, error)) skipReason_ = new std::string("renderer: " + error);
    }
    static void TearDownTestSuite() {
        delete renderer_;  // while its context is current
        delete context_;
        delete skipReason_;
        // These statics are shared by every suite built on this fixture, so a stale skipReason_
        // would make the next suite read a freed string.
        renderer_ = nullptr;
        context_ = nullptr;
        skipReason_ = nullptr;
    }

    void SetUp() override {
        if (skipReason_) GTEST_SKIP() << *skipReason_;
        host::RegisterRenderTypes(host::TypeRegistry::Global());
        host::RegisterCanvasTypes(host::TypeRegistry::Global());
        host::SetLogQuiet(true);
        host::GameObject* cam = engine.CreateObject("camera");
        cam->SetPosition({0, 0, -3});
        camera = cam->AddComponent<host::Camera>();
        camera->clearColor = kClear;
        camera->fieldOfView = 40.0f;
    }

    host::MeshRenderer* AddMesh(host::MeshKind kind, host::Vec3 position, host::Color color,
                                host::GameObject* parent = nullptr) {
        host::GameObject* o = engine.CreateObject("mesh", parent);
        o->SetPosition(position);
        auto* m = o->AddComponent<host::MeshRenderer>();
        m->mesh = kind;
        m->SetPropertyColor("color", color);
        return m;
    }
    host::Light* AddLight(host::Vec3 euler) {
        host::GameObject* o = engine.CreateObject("light");
        o->SetLocalEulerAngles(euler);
        return o->AddComponent<host::Light>();
    }

    // A failed assertion returns only from this function; the calling test carries on with the old
    // width.
    void Render(int w = kSize, int h = kSize) {
        std::string error;
        ASSERT_TRUE(renderer_->RenderToPixels(engine, w, h, pixels, error)) << error;
        width = w;
    }
    Pixel At(int x, int y) const {
        // Four bytes per pixel, rows width pixels long: at width 96, (10, 2) starts at byte (2 *
        // 96 + 10) * 4 = 808. Coordinates are not range-checked.
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static bool IsClear(Pixel p) {
        // kClear scaled to bytes is 25.5, 51 and 76.5; the tolerance of 1 absorbs rounding either
        // way. Changing kClear means changing these numbers too.
        return std::abs(p.r - 26) <= 1 && std::abs(p.g - 51) <= 1 && std::abs(p.b - 77) <= 1;
    }

    inline static host::OffscreenContext* context_ = nullptr;
    inline static host::Renderer* renderer_ = nullptr;
    inline static std::string* skipReason_ = nullptr;

    host::Engine engine;
    host::Camera* camera = nullptr;
    std::vector<uint8_t> pixels;
    int width = kSize;
};

}  // namespace render_test
