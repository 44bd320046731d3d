#pragma once
// Switches a character between its animation and a ragdoll.
//
// While animated, the limbs' rigid bodies are kinematic and their volumes triggers, so they follow
// the bones without colliding; the ragdoll makes them dynamic and solid, switches the animator and
// the rig off and drops the character's accessories as loose copies. Each property setter applies
// to every listed body on every call, whatever the stored value was.
//
// EnableRagdoll(v): IsKinematic = !v, IsTrigger = !v, the animator and the rig (when set) enabled =
// !v. Switching on detaches the accessories in order, stopping at the first one switched off
// itself (it and the ones after it stay as they are): each is cloned at the scene root, the copy
// loses its FXUtils at once, its rigid body turns dynamic, it takes the accessory's world position
// and rotation, and the accessory is deactivated. Switching off activates every accessory again
// (the copies stay). The authored enableRagdoll, isKinematic, isTrigger and collisionDetecionMode
// are only stored: nothing is applied when the ragdoll starts.
//
// Trace events: `ragdoll` (`object`, `on`) on every EnableRagdoll call, then `detach` (`object`: the
// accessory) per accessory copied.

#include <vector>

#include "host/Component.h"
#include "host/Refs.h"
#include "host/anim/Animator.h"
#include "host/anim/RigBuilder.h"
#include "host/physics/Rigidbody.h"

namespace host {
class TypeRegistry;
}

namespace fx {

class FXRagdoll : public host::Component {
public:
    host::Ref<host::Animator> animator;
    host::Ref<host::RigBuilder> rigBuilder;
    std::vector<host::Ref<host::Rigidbody>> rigidbodies;
    std::vector<host::ObjectRef> detachableObjects;  // accessories dropped by the ragdoll, in order
    host::ObjectRef rigRoot;  // where FindObjects looks for the bodies

    bool IsKinematic() const { return isKinematic_; }
    // Every listed body's kinematic flag, in order.
    void SetIsKinematic(bool value);
    bool IsTrigger() const { return isTrigger_; }
    // The trigger flag of the first volume on each listed body's object.
    void SetIsTrigger(bool value);
    // Named after the authored field.
    host::CollisionDetectionMode CollisionDetecionMode() const { return collisionDetecionMode_; }
    void SetCollisionDetecionMode(host::CollisionDetectionMode value);
    bool EnableRagdoll() const { return enableRagdoll_; }
    void SetEnableRagdoll(bool value);

    // Lists every rigid body on rigRoot and below on active objects, the object before its children
    // (nothing without a rigRoot); takes the animator on this object when none is set.
    void FindObjects();
    // Removes at once, from each listed body's object, its volume, its joint and the body itself.
    void RemoveAll();

private:
    friend void RegisterFXRagdoll(host::TypeRegistry& registry);
    // Clones every accessory up to the first switched off.
    void Detach();

    bool isKinematic_ = false;
    bool isTrigger_ = false;
    host::CollisionDetectionMode collisionDetecionMode_ = host::CollisionDetectionMode::Discrete;
    bool enableRagdoll_ = false;
};

void RegisterFXRagdoll(host::TypeRegistry& registry);

}  // namespace fx
