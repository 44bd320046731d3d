#include "host/GameObject.h"

#include <algorithm>

#include "host/Component.h"
#include "host/Engine.h"

namespace host {

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
    const GameObject* parent = Parent();
    activeInHierarchy_ = activeSelf_ && (!parent || parent->activeInHierarchy_);
    for (ObjectId id : children_)
        if (GameObject* child = engine_.Find(id)) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = ActiveInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    engine_.OnActivationChanged(*this, was);
}

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::DontDestroyOnLoad() {
    GameObject* root = this;
    while (GameObject* p = root->Parent()) root = p;
    root->survivesSceneLoad_ = true;
}

bool GameObject::SurvivesSceneLoad() const {
    const GameObject* root = this;
    while (const GameObject* p = root->Parent()) root = p;
    return root->survivesSceneLoad_;
}

Mat4 GameObject::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 GameObject::LocalToWorld() const {
    const GameObject* p = Parent();
    return p ? p->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Vec3 GameObject::Position() const {
    const GameObject* p = Parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void GameObject::SetPosition(Vec3 world) {
    const GameObject* p = Parent();
    localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

Quat GameObject::Rotation() const {
    const GameObject* p = Parent();
    return p ? p->Rotation() * localRotation_ : localRotation_;
}

void GameObject::SetRotation(Quat world) {
    const GameObject* p = Parent();
    localRotation_ = p ? glm::inverse(p->Rotation()) * world : world;
}

Vec3 GameObject::LossyScale() const {
    const GameObject* p = Parent();
    return p ? p->LossyScale() * localScale_ : localScale_;
}

Vec3 GameObject::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}

Vec3 GameObject::TransformDirection(Vec3 local) const { return Rotation() * local; }

GameObject* GameObject::Parent() const { return engine_.Find(parent_); }

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == this || (parent && parent->IsDescendantOf(*this))) return;  // would make a loop
    const bool was = ActiveInHierarchy();
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    auto& oldSiblings = Parent() ? Parent()->children_ : engine_.roots_;
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), id_), oldSiblings.end());
    parent_ = parent ? parent->id_ : ObjectId{};
    (parent ? parent->children_ : engine_.roots_).push_back(id_);
    RefreshActiveInHierarchy();

    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            localScale_[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
    }
    if (ActiveInHierarchy() != was) engine_.OnActivationChanged(*this, was);
}

GameObject* GameObject::Child(size_t index) const {
    return index < children_.size() ? engine_.Find(children_[index]) : nullptr;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (ObjectId id : current->children_) {
            const GameObject* c = engine_.Find(id);
            if (c && c->name_ == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<GameObject*>(current);
}

bool GameObject::IsDescendantOf(const GameObject& ancestor) const {
    for (const GameObject* p = Parent(); p; p = p->Parent())
        if (p == &ancestor) return true;
    return false;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->object_ = this;
    components_.push_back(std::move(component));
    engine_.RegisterComponent(*raw);
    return raw;
}

}  // namespace host
