/*
 * Describes the physics types to the type registry: each class goes in under a text name, with
 * pointers to its members as fields and a few setters as operations. The Collider and Joint
 * entries come ahead of the classes that name them as base, so the shared fields are listed once.
 */
#include "host/physics/Register.h"

#include "host/physics/Collider.h"
#include "host/physics/Joint.h"
#include "host/physics/PhysicsSettings.h"
#include "host/physics/Rigidbody.h"

namespace host {

// The text names stand apart from the members they point to: renaming a member in C++ leaves its
// registered name as written.
void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Add<PhysicsSettings>("PhysicsSettings").Field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs);
    registry.Add<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness)
        .Op("SetIsTrigger", &Collider::SetIsTrigger);
    registry.Add<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
    registry.Add<SphereCollider>("SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius);
    registry.Add<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    // isKinematic is given twice: as a bare member, and through SetIsKinematic, which on a change
    // also zeroes both velocities and drops pending pushes. The velocities and pushes themselves
    // are not registered.
    registry.Add<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .Op("SetIsKinematic", &Rigidbody::SetIsKinematic);
    registry.Add<Joint>("Joint")
        .Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("axis", &Joint::axis);
    registry.Add<CharacterJoint>("CharacterJoint")
        .Base<Joint>()
        .Field("swingAxis", &CharacterJoint::swingAxis)
        .Field("swingLimit1", &CharacterJoint::swingLimit1)
        .Field("swingLimit2", &CharacterJoint::swingLimit2)
        .Field("twistLimit", &CharacterJoint::twistLimit);
    registry.Add<HingeJoint>("HingeJoint")
        .Base<Joint>()
        .Field("useLimits", &HingeJoint::useLimits)
        .Field("minAngle", &HingeJoint::minAngle)
        .Field("maxAngle", &HingeJoint::maxAngle);
}

}  // namespace host
