/*
 * Keeps a joint registered with the engine's physics world from its creation to its destruction.
 */
#include "host/physics/Joint.h"

#include "host/Engine.h"
#include "host/physics/PhysicsWorld.h"

namespace host {

void Joint::OnCreate() { PhysicsWorld::Of(GetEngine()).AddJoint(*this); }

void Joint::OnDestroy() {
    // Find can yield null; then there is nothing to unregister from.
    if (PhysicsWorld* world = PhysicsWorld::Find(GetEngine())) world->RemoveJoint(Id());
}

}  // namespace host
