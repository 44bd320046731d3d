#pragma once
// Registers the physics components: Collider (base), BoxCollider, SphereCollider, Rigidbody.

namespace host {

class TypeRegistry;

void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace host
