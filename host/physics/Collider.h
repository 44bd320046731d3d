#pragma once
// Base of the collision volumes. The component's enabled flag switches the volume on and off; a
// volume takes part in detection while it is enabled and its object is active. Contacts with
// another volume arrive as OnTriggerEnter / OnTriggerExit on every component of the object when
// at least one of the two volumes is a trigger (see PhysicsWorld.h). No rigid body is needed.

#include "host/Component.h"

namespace host {

class Rigidbody;

enum class ColliderShape { Box, Sphere };

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0.0f};  // centre of the volume in the object's local space

    virtual ColliderShape Shape() const = 0;
    // The rigid body on this object or on the nearest parent that has one; null when none.
    Rigidbody* AttachedRigidbody() const;

protected:
    void OnCreate() final;
    void OnDestroy() final;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};  // edge lengths in local units

    ColliderShape Shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // local units; the largest axis of the object's world scale applies

    ColliderShape Shape() const override { return ColliderShape::Sphere; }
};

}  // namespace host
