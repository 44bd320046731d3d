#pragma once
// Base of the collision volumes. The component's enabled flag switches the volume on and off; a
// volume takes part while it is enabled and its object is active.
//
// A trigger volume only reports contacts: OnTriggerEnter / OnTriggerExit on every component of
// the object when at least one of two touching volumes is a trigger (see PhysicsWorld.h). A solid
// volume (not a trigger) is also a shape in the simulation: part of the nearest rigid body on its
// object or above it, or a static obstacle when there is none. Volumes take their object's world
// position, rotation and scale. Changes of any field apply at the next step.

#include "host/Component.h"

namespace host {

class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0.0f};  // centre of the volume in the object's local space
    // Surface of a solid volume. A contact uses the mean of its two volumes' values.
    float friction = 0.6f;    // 0 slides freely
    float bounciness = 0.0f;  // share of the approach speed kept after a bounce, 0..1

    // Solid <-> trigger at run time (a ragdoll's limbs become solid when it goes limp).
    void SetIsTrigger(bool trigger) { isTrigger = trigger; }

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

// A cylinder with half-sphere caps. The world scale along `direction` stretches the height; the
// larger of the two other axes scales the radius.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included; at or below 2 x radius it is a sphere
    int direction = 1;    // local axis of the length: 0 x, 1 y, 2 z

    ColliderShape Shape() const override { return ColliderShape::Capsule; }
};

}  // namespace host
