#pragma once
// Registers the physics components: Collider (base), BoxCollider, SphereCollider, CapsuleCollider,
// Rigidbody, Joint (base), CharacterJoint, HingeJoint.

namespace host {

class TypeRegistry;

void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace host
