#include "host/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "host/Engine.h"

namespace host {

namespace {

constexpr float kMinDepth = 1e-6f;

// Compared by bits: a NaN matches itself and -0 differs from 0, so nothing built from other
// inputs is ever served.
template <typename V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// Keeps the division finite for points in the camera's own plane.
float SafeDepth(float depth) {
    if (std::fabs(depth) >= kMinDepth) return depth;
    return depth < 0.0f ? -kMinDepth : kMinDepth;
}

// The created cameras in hierarchy order. Objects change places only by being reparented, which
// shows as a changed chain of sibling indices, so the order is worked out again only then, not
// on every change to the scene's structure.
class CameraList : public EngineService {
public:
    explicit CameraList(Engine& engine) : engine_(engine) {}

    void Add(ComponentId camera) {
        cameras_.push_back({camera, {}});
        ordered_ = false;
    }
    void Remove(ComponentId camera) {
        std::erase_if(cameras_, [camera](const Listed& listed) { return listed.camera == camera; });
        ordered_ = false;
    }

    const std::vector<ComponentId>& InOrder() {
        if (!ordered_ || !std::all_of(cameras_.begin(), cameras_.end(), [this](const Listed& l) { return InPlace(l); }))
            Order();
        return order_;
    }

private:
    // From the camera's object up to its root: each object with its index among its siblings.
    using Chain = std::vector<std::pair<ObjectId, size_t>>;
    struct Listed {
        ComponentId camera;
        Chain chain;
    };

    const std::vector<ObjectId>& Siblings(const GameObject& object, std::vector<ObjectId>& scratch) const {
        const GameObject* parent = object.Parent();
        if (!parent) return engine_.RootObjects();
        scratch.clear();
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            const GameObject* child = parent->Child(i);
            scratch.push_back(child ? child->Id() : ObjectId{});
        }
        return scratch;
    }

    bool InPlace(const Listed& listed) const {
        const Component* camera = engine_.Find(listed.camera);
        const GameObject* o = camera ? &camera->Object() : nullptr;
        for (const auto& [id, index] : listed.chain) {
            if (!o || o->Id() != id) return false;
            const GameObject* parent = o->Parent();
            if (parent ? index >= parent->ChildCount() || parent->Child(index) != o
                       : index >= engine_.RootObjects().size() || engine_.RootObjects()[index] != id)
                return false;
            o = parent;
        }
        return o == nullptr;
    }

    void Order() {
        std::vector<ObjectId> scratch;
        // The path from the root down: {1, sibling index} per object, then {0, component index},
        // so an object's own components come before anything below it.
        std::vector<std::pair<std::vector<std::pair<int, size_t>>, ComponentId>> keyed;
        for (Listed& listed : cameras_) {
            listed.chain.clear();
            std::vector<std::pair<int, size_t>> path;
            if (const Component* camera = engine_.Find(listed.camera)) {
                const GameObject& object = camera->Object();
                const auto& components = object.Components();
                for (size_t i = 0; i < components.size(); ++i)
                    if (components[i].get() == camera) path.emplace_back(0, i);
                for (const GameObject* o = &object; o; o = o->Parent()) {
                    const std::vector<ObjectId>& siblings = Siblings(*o, scratch);
                    const auto index = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), o->Id()) - siblings.begin());
                    listed.chain.emplace_back(o->Id(), index);
                    path.emplace_back(1, index);
                }
            }
            std::reverse(path.begin(), path.end());
            keyed.emplace_back(std::move(path), listed.camera);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        order_.clear();
        for (const auto& [path, camera] : keyed) order_.push_back(camera);
        ordered_ = true;
    }

    Engine& engine_;
    std::vector<Listed> cameras_;
    std::vector<ComponentId> order_;
    bool ordered_ = false;
};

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
    ViewMatrix();
    if (!view_.inverseBuilt) {
        view_.inverse = glm::inverse(view_.view);
        view_.inverseBuilt = true;
    }
    return view_.inverse;
}

Mat4 Camera::ProjectionMatrix() const {
    const float n = std::fmax(nearClip, 1e-4f);
    const float f = std::fmax(farClip, n * 1.001f);
    return glm::perspective(2.0f * std::atan(TanHalfFov()), Aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 eye = ViewMatrix() * Vec4(world, 1.0f);
    const float depth = -eye.z;
    const float d = SafeDepth(depth);
    const float t = TanHalfFov();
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
    ray.direction = glm::normalize(ray.origin - Object().Position());
    return ray;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Vec2 size = GetEngine().GetInput().ScreenSize();
    if (size.x <= 0.0f || size.y <= 0.0f) return ViewportPointToRay({0.5f, 0.5f});
    return ViewportPointToRay({screen.x / size.x, 1.0f - screen.y / size.y});
}

void Camera::OnCreate() { GetEngine().Service<CameraList>().Add(Id()); }

void Camera::OnDestroy() { GetEngine().Service<CameraList>().Remove(Id()); }

Camera* Camera::Rendering(Engine& engine) {
    Camera* firstLive = nullptr;
    for (ComponentId id : engine.Service<CameraList>().InOrder()) {
        auto* camera = static_cast<Camera*>(engine.Find(id));
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        if (camera->isMain) return camera;
        if (!firstLive) firstLive = camera;
    }
    return firstLive;
}

}  // namespace host
