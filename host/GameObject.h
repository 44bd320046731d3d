#pragma once
// A scene object: name, active flag, layer, transform, ordered children and components. The engine
// owns it; hold an ObjectId (or ObjectRef) instead of a pointer across frames.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/Handle.h"
#include "host/MathTypes.h"

namespace host {

class Component;
class Engine;

// `component` as a T, or null. For registered components the answer per concrete class is worked
// out once and remembered by the class's slot, so the per-frame look-ups of gameplay code cost an
// indexed load.
template <typename T, typename C>
T* ComponentAs(C* component) {
    if (!component) return nullptr;
    if constexpr (std::is_base_of_v<C, T>) {
        const uint32_t slot = component->ClassSlot();
        if (slot == 0) return dynamic_cast<T*>(component);  // not yet on an object
        static thread_local std::vector<int8_t> known;      // per slot: 0 not asked, 1 a T, -1 not
        if (slot >= known.size()) known.resize(slot + 1, 0);
        int8_t& isT = known[slot];
        if (isT == 0) isT = dynamic_cast<T*>(component) ? 1 : -1;
        return isT > 0 ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& GetEngine() const { return engine_; }
    ObjectId Id() const { return id_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name);

    // Own flag, as authored or last set.
    bool ActiveSelf() const { return activeSelf_; }
    // Own flag and every ancestor's (kept up to date on every change, so reading it is cheap).
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Runs enable/disable hooks on the affected subtree; the first activation also runs creation hooks.
    void SetActive(bool active);

    int Layer() const { return layer_; }
    // Layers are 0..31; other values are clamped.
    void SetLayer(int layer);

    // Survives scene loads (applies to the root of its hierarchy).
    void DontDestroyOnLoad();
    bool SurvivesSceneLoad() const;

    // True once Destroy was asked; the object still exists until the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    // --- transform -------------------------------------------------------------------------
    // World values are cached per object and worked out again only after this object or an
    // ancestor moved, so reading them in a frame where nothing moved costs no matrix product.
    // Writing back the value already held (animation holding a pose) leaves them standing.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        if (SameBits(localPosition_, p)) return;
        localPosition_ = p;
        stale_ |= kStaleOrigin;
        PoseChanged();
    }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        if (SameBits(localRotation_, q)) return;
        localRotation_ = q;
        stale_ |= kStaleLocal | kStaleTurn;
        PoseChanged();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        if (SameBits(localScale_, s)) return;
        localScale_ = s;
        stale_ |= kStaleLocal;
        PoseChanged();
    }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    Mat4 LocalMatrix() const { return Local(); }
    const Mat4& LocalToWorld() const { return World().matrix; }
    const Mat4& WorldToLocal() const;
    Vec3 Position() const { return World().position; }
    // Position(), to the bit, worked out from the parent's pose when this object's own is out of
    // date, leaving that to be rebuilt by whoever needs more of it: for a reader about to turn it.
    Vec3 PositionFromParent() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const { return World().rotation; }
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    // Scale in world space, ignoring any skew a rotated parent adds.
    Vec3 LossyScale() const { return World().scale; }
    Vec3 TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
    Vec3 InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    Vec3 Up() const { return TransformDirection({0, 1, 0}); }
    Vec3 Right() const { return TransformDirection({1, 0, 0}); }
    // Changes whenever the world pose may have changed (this object or an ancestor moved or was
    // reparented); equal values mean the pose read then is still the pose now.
    uint32_t PoseVersion() const { return poseVersion_; }

    // --- hierarchy -------------------------------------------------------------------------
    GameObject* Parent() const;
    // Moves under `parent` (null: to the root) at the end of its child list. keepWorldPose keeps
    // the world position, rotation and scale; otherwise the local values stay and the world pose moves.
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t index) const;
    const std::vector<ObjectId>& Children() const { return children_; }
    // Direct child by name, or a '/'-separated path of names below this object.
    GameObject* FindChild(std::string_view path) const;
    bool IsDescendantOf(const GameObject& ancestor) const;
    // Changes whenever a component is added or destroyed on this object or below it, or this
    // object or one below it is activated, deactivated or moved in the hierarchy. A list gathered
    // below the object stays right while it holds, except that objects destroyed since are gone
    // from look-ups by id.
    uint32_t SubtreeVersion() const { return subtreeVersion_; }

    // --- components ------------------------------------------------------------------------
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Takes ownership; hooks run as the object's activity allows.
    Component* AddComponent(std::unique_ptr<Component> component);
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    // First component of type T (or derived) on this object.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    // On this object, else on the nearest ancestor that has one.
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->Parent())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // On this object or below it, depth first in child order; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (size_t i = 0; i < children_.size(); ++i)
            if (GameObject* c = Child(i))
                if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        for (size_t i = 0; i < children_.size(); ++i)
            if (GameObject* c = Child(i)) c->GetComponentsInChildren<T>(out, includeInactive);
    }

private:
    friend class Engine;

    Engine& engine_;
    ObjectId id_;
    std::string name_;
    // Recomputes activeInHierarchy_ of this object and its subtree from the parent's.
    void RefreshActiveInHierarchy();
    // Moves the subtree version of this object and of every ancestor.
    void SubtreeChanged();

    struct WorldPose {
        Mat4 local{1.0f};  // LocalMatrix(), kept while the local values stay
        Mat4 matrix{1.0f};
        Mat4 inverse{1.0f};
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
    };
    // Marks this object's cached world pose, and its subtree's, as out of date.
    void PoseChanged() {
        if (!(stale_ & kStalePose)) MarkSubtreeStale();
    }
    void MarkSubtreeStale() {
        stale_ |= kStalePose | kStaleInverse;
        ++poseVersion_;
        if (!freshChildren_.empty()) MarkChildrenStale();
    }
    // MarkSubtreeStale of the children listed in freshChildren_.
    void MarkChildrenStale();
    const WorldPose& World() const {
        if (stale_ & kStalePose) RefreshWorld();
        return world_;
    }
    void RefreshWorld() const;
    // Keeps only the entries of freshChildren_ that stand for a listed child.
    void DropLeftFreshChildren() const;
    Vec3 PositionUnder(const Mat4& parentMatrix) const { return Vec3(Product(parentMatrix, Vec4(localPosition_, 1.0f))); }
    const Mat4& Local() const {
        if (stale_ & (kStaleLocal | kStaleOrigin)) RebuildLocal();
        return world_.local;
    }
    void RebuildLocal() const;

    // A stale pose implies a stale inverse, and a stale object implies a stale subtree. The local
    // matrix goes stale only with the object's own local values: an ancestor's move leaves it, and
    // a new position alone changes its last column, and the others only when its zeros differ; a
    // new scale alone scales the rotation's columns, which are formed again only after a turn.
    // A child with an up-to-date pose is listed in its parent's freshChildren_ (once: kListed on
    // the child), so marking an object visits only the children read since it was marked before
    // last, never the parts nobody reads.
    static constexpr uint8_t kStalePose = 1;
    static constexpr uint8_t kStaleInverse = 2;
    static constexpr uint8_t kStaleLocal = 4;
    static constexpr uint8_t kStaleOrigin = 8;
    static constexpr uint8_t kListed = 16;
    static constexpr uint8_t kStaleTurn = 32;
    mutable WorldPose world_;
    mutable Vec4 localZeros_{0.0f};  // TransformOrigin::zeros of the local matrix
    mutable TransformTurn localTurn_;  // and its rotation's part, up to date unless kStaleTurn
    mutable uint8_t stale_ = kStalePose | kStaleInverse | kStaleLocal | kStaleTurn;
    // Children that have refreshed their pose since this object was marked before last. Entries of
    // children moved away or destroyed since are skipped, and dropped once there could be as many
    // of them as children.
    mutable std::vector<ObjectId> freshChildren_;
    uint32_t poseVersion_ = 0;
    uint32_t subtreeVersion_ = 0;

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool survivesSceneLoad_ = false;
    int layer_ = 0;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    ObjectId parent_;
    std::vector<ObjectId> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace host
