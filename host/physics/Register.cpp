#include "host/physics/Register.h"

#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace host {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Add<Collider>("Collider").Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
    registry.Add<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
    registry.Add<SphereCollider>("SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius);
    registry.Add<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
}

}  // namespace host
