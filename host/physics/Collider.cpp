#include "host/physics/Collider.h"

#include "host/Engine.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace host {

Rigidbody* Collider::AttachedRigidbody() const { return Object().GetComponentInParent<Rigidbody>(); }

void Collider::OnCreate() { PhysicsWorld::Of(GetEngine()).AddCollider(*this); }

void Collider::OnDestroy() {
    // Find, not Of: a volume going away must not bring up a world.
    if (PhysicsWorld* world = PhysicsWorld::Find(GetEngine())) world->RemoveCollider(Id());
}

}  // namespace host
