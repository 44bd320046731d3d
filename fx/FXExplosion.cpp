/*
 * Pushes the rigid bodies near a point of the object and shakes the camera, on the first frame or
 * whenever Explode is called. Explode finds the colliders round the world-space centre, passes a
 * force to the body behind each, then fires the impulse and writes the trace.
 */
#include "fx/FXExplosion.h"

#include "host/Engine.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "host/camera/ImpulseSource.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "util/VectorUtils.h"

namespace fx {

void FXExplosion::Explode() {
    host::Engine& engine = GetEngine();
    const host::Vec3 centre = Object().TransformPoint(offset);
    int pushes = 0;
    for (host::Collider* collider : host::PhysicsWorld::Of(engine).OverlapSphere(centre, radius, layerMask, true))
        if (host::Rigidbody* body = collider->AttachedRigidbody()) {
            // Each push takes from the engine's shared random numbers, so the number of colliders
            // hit also shifts what later users draw.
            const float force = util::VectorUtils::Random(engine.Rand(), forceRange);
            body->AddExplosionForce(force, centre, radius, upward, host::ForceMode::Force);
            ++pushes;
        }
    // Not tied to a hit: with no body in range the camera still shakes and the trace reports 0.
    if (host::ImpulseSource* impulse = GetComponent<host::ImpulseSource>()) impulse->GenerateImpulse();
    host::Trace& trace = engine.GetTrace();
    if (trace.Enabled()) trace.Event("explode").Field("object", Object().Name()).Field("bodies", pushes);
}

void FXExplosion::OnFirstFrame() {
    if (explodeOnStart) Explode();
}

void RegisterFXExplosion(host::TypeRegistry& registry) {
    registry.Add<FXExplosion>("FXExplosion")
        .Field("layerMask", &FXExplosion::layerMask)
        .Field("explodeOnStart", &FXExplosion::explodeOnStart)
        .Field("offset", &FXExplosion::offset)
        .Field("radius", &FXExplosion::radius)
        .Field("forceRange", &FXExplosion::forceRange)
        .Field("upward", &FXExplosion::upward)
        .Op("Explode", &FXExplosion::Explode);
}

}  // namespace fx
