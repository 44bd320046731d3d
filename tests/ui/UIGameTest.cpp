// The UI root's world-to-canvas conversion through the camera switcher's rendering camera.

#include "tests/game/LevelFixture.h"

#include "game/CameraManager.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/RectTransform.h"
#include "host/render/Camera.h"

namespace gametest {
namespace {

using UIGameTest = LevelFixture;

TEST_F(UIGameTest, WorldToCanvasIsRelativeToTheRootCentre) {
    host::GameObject* cameraObject = engine->CreateObject("Camera");
    auto* camera = cameraObject->AddComponent<host::Camera>();
    camera->SetAspect(720.0f / 1280.0f);
    auto* cameras = engine->CreateObject("Cameras")->AddComponent<game::CameraManager>();
    // The conversion goes through this camera, so it must be set before the first WorldToCanvas.
    cameras->main = camera;
    host::GameObject* uiObject = engine->CreateObject("UI");
    uiObject->AddComponent<host::Canvas>();
    auto* rect = uiObject->AddComponent<host::RectTransform>();
    auto* root = uiObject->AddComponent<ui::UIGame>();
    const host::Vec2 size = rect->Size();
    // With a width of 0 the expected positions would all be 0 and the checks would prove nothing.
    ASSERT_GT(size.x, 0.0f);

    const host::Vec2 centre = root->WorldToCanvas({0.0f, 0.0f, 10.0f});
    EXPECT_NEAR(centre.x, 0.0f, 1e-3);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3);
    // Viewport (0, 0) is the lower left corner, which lies half the canvas size left of and below
    // the centre.
    const host::Vec3 lowerLeft = camera->ViewportToWorldPoint({0.0f, 0.0f, 10.0f});
    const host::Vec2 corner = root->WorldToCanvas(lowerLeft);
    EXPECT_NEAR(corner.x, -size.x / 2, 0.05f);
    EXPECT_NEAR(corner.y, -size.y / 2, 0.05f);
    // 0.75 is a quarter of the width right of the middle. The depth is 4 here and 10 above, as the
    // distance must not matter.
    const host::Vec3 right = camera->ViewportToWorldPoint({0.75f, 0.5f, 4.0f});
    EXPECT_NEAR(root->WorldToCanvas(right).x, size.x / 4, 0.05f);
}

}  // namespace
}  // namespace gametest
