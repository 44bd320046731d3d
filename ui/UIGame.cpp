/*
 * Projects world points onto the canvas in two steps: world to viewport through the current
 * camera, then viewport to units around the centre of the root's rectangle.
 */
#include "ui/UIGame.h"

#include "game/CameraManager.h"
#include "host/Engine.h"
#include "host/render/Camera.h"

namespace ui {

thread_local host::Ref<UIGame> UIGame::instance;

void UIGame::OnDestroy() {
    // A newer root may have taken the slot in its OnCreate; that one stays.
    if (instance.Get() == this) instance = {};
}

host::Vec2 UIGame::ViewportToCanvas(host::Vec2 viewport, host::Vec2 size) {
    // On an 800 by 600 root, (0.75, 0.5) gives (600 - 400, 300 - 300), that is (200, 0).
    return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}

host::Camera* UIGame::ProjectingCamera() const {
    // An existing manager decides alone, even when its main is empty.
    if (game::CameraManager* cameras = game::CameraManager::Instance()) return cameras->main.Get();
    // A scene without a camera switcher projects with the camera the frame is drawn through.
    return host::Camera::Rendering(GetEngine());
}

const host::RectTransform* UIGame::LookUpRect() const {
    if (!rect_.Get()) rect_ = host::Ref<host::RectTransform>(GetComponent<host::RectTransform>());
    rectPtr_ = rect_.Get();
    // A null result is stored too, so the next lookup waits for a new structure version.
    rectAt_ = GetEngine().StructureVersion();
    return rectPtr_;
}

host::Vec2 UIGame::WorldToCanvas(host::Vec3 worldPos) const {
    host::Camera* camera = ProjectingCamera();
    if (!camera) return host::Vec2(0.0f);
    const host::Vec3 viewport = camera->WorldToViewportPoint(worldPos);
    const host::RectTransform* rect = Rect();
    const host::Vec2 size = rect ? rect->Size() : host::Vec2(0.0f);
    return ViewportToCanvas(host::Vec2(viewport.x, viewport.y), size);
}

}  // namespace ui
