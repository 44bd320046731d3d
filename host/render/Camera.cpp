/*
 * Converts points between world, viewport and screen space for a perspective camera, and picks the
 * camera to render with. Viewport coordinates run from 0 to 1 with y up, screen y runs down, and z
 * carries the depth in front of the camera. The tangent and view matrices are cached and checked
 * against their inputs on use, so moving the object or changing fieldOfView needs no explicit
 * invalidation.
 */
#include "host/render/Camera.h"

#include <cmath>

#include "host/ComponentRoster.h"
#include "host/Engine.h"

namespace host {

namespace {

constexpr float kMinDepth = 1e-6f;

// Keeps the division finite for points in the camera's own plane.
float SafeDepth(float depth) {
    if (std::fabs(depth) >= kMinDepth) return depth;
    // Keeps the sign: -1e-9 becomes -1e-6, so a point just behind the camera stays behind.
    return depth < 0.0f ? -kMinDepth : kMinDepth;
}

}  // namespace

float Camera::Aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    const Vec2 screen = GetEngine().GetInput().ScreenSize();
    return screen.y > 0.0f ? screen.x / screen.y : 1.0f;
}

float Camera::TanHalfFov() const {
    if (!tanBuilt_ || !SameBits(tanFor_, fieldOfView)) {
        const float fov = std::fmin(std::fmax(fieldOfView, 0.01f), 179.0f);
        tanHalfFov_ = std::tan(glm::radians(fov) * 0.5f);
        // Holds the raw field, not the clamped angle; otherwise a value of 200 would never match
        // and would be recomputed on each call.
        tanFor_ = fieldOfView;
        tanBuilt_ = true;
    }
    return tanHalfFov_;
}

Mat4 Camera::ViewMatrix() const {
    const GameObject& o = Object();
    const Vec3 position = o.Position();
    const Quat rotation = o.Rotation();
    if (!view_.built || !SameBits(view_.position, position) || !SameBits(view_.rotation, rotation)) {
        const Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
        // Forward is +z on the object and -z in GL's camera space.
        view_.view = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
        view_.position = position;
        view_.rotation = rotation;
        view_.built = true;
        view_.inverseBuilt = false;
    }
    return view_.view;
}

const Mat4& Camera::InverseViewMatrix() const {
    // Called for its side effect: it refreshes view_ and clears inverseBuilt if the pose changed,
    // so it must precede the test.
    ViewMatrix();
    if (!view_.inverseBuilt) {
        view_.inverse = glm::inverse(view_.view);
        view_.inverseBuilt = true;
    }
    return view_.inverse;
}

Mat4 Camera::ProjectionMatrix() const {
    const float n = std::fmax(nearClip, 1e-4f);
    // Keeps far beyond near, so the depth range is not zero: near 0.3 with far 0.1 gives 0.3003.
    const float f = std::fmax(farClip, n * 1.001f);
    return glm::perspective(2.0f * std::atan(TanHalfFov()), Aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 eye = ViewMatrix() * Vec4(world, 1.0f);
    const float depth = -eye.z;
    const float d = SafeDepth(depth);
    const float t = TanHalfFov();
    // With t 1, aspect 2 and an eye point (5, 0, -10), x is 0.5 + 2.5 / 20 = 0.625. The returned z
    // is the unclamped depth.
    return {0.5f + 0.5f * eye.x / (d * t * Aspect()), 0.5f + 0.5f * eye.y / (d * t), depth};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const float t = TanHalfFov();
    const float depth = viewport.z;
    const Vec3 eye((viewport.x * 2.0f - 1.0f) * depth * t * Aspect(), (viewport.y * 2.0f - 1.0f) * depth * t, -depth);
    return Vec3(InverseViewMatrix() * Vec4(eye, 1.0f));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Vec2 screen = GetEngine().GetInput().ScreenSize();
    return {v.x * screen.x, (1.0f - v.y) * screen.y, v.z};
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const float n = std::fmax(nearClip, 1e-4f);
    Ray ray;
    ray.origin = ViewportToWorldPoint({viewport.x, viewport.y, n});
    // The origin lies on the near plane, at least 1e-4 ahead of the camera, so the difference has
    // a length to normalise.
    ray.direction = glm::normalize(ray.origin - Object().Position());
    return ray;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Vec2 size = GetEngine().GetInput().ScreenSize();
    // Without a screen size there is nothing to divide by, so the ray goes through the centre.
    if (size.x <= 0.0f || size.y <= 0.0f) return ViewportPointToRay({0.5f, 0.5f});
    return ViewportPointToRay({screen.x / size.x, 1.0f - screen.y / size.y});
}

void Camera::OnCreate() { GetEngine().Service<RosterOf<Camera>>().Add(Id()); }

void Camera::OnDestroy() { GetEngine().Service<RosterOf<Camera>>().Remove(Id()); }

Camera* Camera::Rendering(Engine& engine) {
    Camera* firstLive = nullptr;
    for (ComponentId id : engine.Service<RosterOf<Camera>>().InOrder()) {
        auto* camera = static_cast<Camera*>(engine.Find(id));
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        // The first live main camera in roster order wins at once; failing that, the first live
        // one is used, or null if there is none.
        if (camera->isMain) return camera;
        if (!firstLive) firstLive = camera;
    }
    return firstLive;
}

}  // namespace host
