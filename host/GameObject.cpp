#include "host/GameObject.h"

#include <algorithm>

#include "host/Component.h"
#include "host/Engine.h"

namespace host {

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
    name_ = std::move(name);
    engine_.StructureChanged();
}

void GameObject::RefreshActiveInHierarchy() {
    const GameObject* parent = Parent();
    activeInHierarchy_ = activeSelf_ && (!parent || parent->activeInHierarchy_);
    for (ObjectId id : children_)
        if (GameObject* child = engine_.Find(id)) child->RefreshActiveInHierarchy();
}

void GameObject::SubtreeChanged() {
    for (GameObject* o = this; o; o = o->Parent()) ++o->subtreeVersion_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = ActiveInHierarchy();
    activeSelf_ = active;
    engine_.StructureChanged();
    SubtreeChanged();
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

void GameObject::RebuildLocal() const {
    // While the position stays, its origin is the one the matrix holds: its last column and the
    // zeros kept with it (the identity's, before the position is first set).
    TransformOrigin origin{world_.local[3], localZeros_};
    bool turnStale = stale_ & kStaleTurn;
    if (stale_ & kStaleOrigin) {
        origin = ComposeOrigin(localPosition_);
        if (!SameBits(origin.zeros, localZeros_)) {
            localZeros_ = origin.zeros;
            turnStale = true;
        } else if (!(stale_ & kStaleLocal)) {
            world_.local[3] = origin.column;
            stale_ &= static_cast<uint8_t>(~kStaleOrigin);
            return;
        }
    }
    if (turnStale) localTurn_ = ComposeTurn(localRotation_, localZeros_);
    world_.local = ComposeTransform(origin, localTurn_, localScale_);
    stale_ &= static_cast<uint8_t>(~(kStaleLocal | kStaleOrigin | kStaleTurn));
}

void GameObject::MarkChildrenStale() {
    // A child read since the last mark stays listed, as it is likely read again after this one;
    // one not read since is dropped.
    // Marking a child touches only lists below it, so this one stays where it is meanwhile.
    ObjectId* const entries = freshChildren_.data();
    const size_t count = freshChildren_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        const ObjectId id = entries[i];
        GameObject* child = engine_.Find(id);
        if (!child || child->parent_ != id_) continue;
        const uint8_t stale = child->stale_;
        if ((stale & (kListed | kStalePose)) != kListed) {
            child->stale_ = static_cast<uint8_t>(stale & ~kListed);
            continue;
        }
        child->MarkSubtreeStale();
        if (kept != i) entries[kept] = id;
        ++kept;
    }
    if (kept != count) freshChildren_.resize(kept);
}

void GameObject::DropLeftFreshChildren() const {
    freshChildren_.clear();
    for (ObjectId id : children_)
        if (const GameObject* c = engine_.Find(id); c && (c->stale_ & kListed)) freshChildren_.push_back(id);
}

// Each value is formed exactly as the uncached chain formed it (parent's value, then this
// object's local one), so cached and recomputed poses agree to the bit.
void GameObject::RefreshWorld() const {
    engine_.CountPoseRebuild();
    const Mat4& local = Local();
    if (const GameObject* p = Parent()) {
        const WorldPose& parent = p->World();
        world_.matrix = Product(parent.matrix, local);
        world_.position = PositionUnder(parent.matrix);
        world_.rotation = Product(parent.rotation, localRotation_);
        world_.scale = parent.scale * localScale_;
        if (!(stale_ & kListed)) {
            stale_ |= kListed;
            p->freshChildren_.push_back(id_);
            // Only entries left by children gone since can make them outnumber the children; they
            // are dropped once they could be as many again, so a parent that keeps still while
            // its children come and go walks its children seldom.
            if (p->freshChildren_.size() > 2 * p->children_.size()) p->DropLeftFreshChildren();
        }
    } else {
        world_.matrix = local;
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    stale_ &= static_cast<uint8_t>(~kStalePose);
}

Vec3 GameObject::PositionFromParent() const {
    if (!(stale_ & kStalePose)) return world_.position;
    const GameObject* p = Parent();
    return p ? PositionUnder(p->LocalToWorld()) : localPosition_;
}

const Mat4& GameObject::WorldToLocal() const {
    const WorldPose& pose = World();
    if (stale_ & kStaleInverse) {
        world_.inverse = glm::inverse(pose.matrix);
        stale_ &= static_cast<uint8_t>(~kStaleInverse);
    }
    return world_.inverse;
}

void GameObject::SetPosition(Vec3 world) {
    const GameObject* p = Parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void GameObject::SetRotation(Quat world) {
    const GameObject* p = Parent();
    SetLocalRotation(p ? glm::inverse(p->Rotation()) * world : world);
}

GameObject* GameObject::Parent() const { return engine_.Find(parent_); }

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == this || (parent && parent->IsDescendantOf(*this))) return;  // would make a loop
    const bool was = ActiveInHierarchy();
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    SubtreeChanged();  // the old ancestors lose the subtree
    auto& oldSiblings = Parent() ? Parent()->children_ : engine_.roots_;
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), id_), oldSiblings.end());
    parent_ = parent ? parent->id_ : ObjectId{};
    stale_ &= static_cast<uint8_t>(~kListed);  // listed by the old parent, if at all
    (parent ? parent->children_ : engine_.roots_).push_back(id_);
    engine_.StructureChanged();
    engine_.Reparented();
    SubtreeChanged();  // the new ones gain it
    PoseChanged();
    RefreshActiveInHierarchy();

    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
        Vec3 scale;
        for (int i = 0; i < 3; ++i)
            scale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
        SetLocalScale(scale);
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
    SubtreeChanged();
    engine_.RegisterComponent(*raw);
    return raw;
}

}  // namespace host
