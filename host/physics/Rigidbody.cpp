/*
 * Keeps a rigid body's velocities and pushes on the component, apart from the simulation. Pushes
 * are summed by mode until FoldForces turns them into one velocity change; a velocity left over
 * from a glide is settled through the world before a setter replaces part of it.
 */
#include "host/physics/Rigidbody.h"

#include <algorithm>

#include "host/Engine.h"
#include "host/physics/PhysicsWorld.h"

namespace host {

const EnumInfo& EnumTraits<CollisionDetectionMode>::Info() {
    static const EnumInfo info{"CollisionDetectionMode",
                               {{"Discrete", 0}, {"Continuous", 1}, {"ContinuousDynamic", 2},
                                {"ContinuousSpeculative", 3}}};
    return info;
}

void Rigidbody::OnCreate() { PhysicsWorld::Of(GetEngine()).AddBody(*this); }

void Rigidbody::OnDestroy() {
    // Find rather than Of, so that destroying a body never makes a world.
    if (PhysicsWorld* world = PhysicsWorld::Find(GetEngine())) {
        SettleVelocity();  // while the world still holds the motion it is worked out from
        world->RemoveBody(Id());
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic) return;
    isKinematic = kinematic;
    SetVelocity(Vec3(0.0f));
    SetAngularVelocity(Vec3(0.0f));
    // pendingDelta_ goes too: it holds pushes already folded.
    pendingForce_ = pendingAcceleration_ = pendingImpulse_ = pendingVelocity_ = pendingDelta_ = Vec3(0.0f);
    pushed_ = false;
}

void Rigidbody::WorkOutVelocity() const {
    if (PhysicsWorld* world = PhysicsWorld::Find(GetEngine())) world->SettleVelocity(*this);
    // Cleared even without a world; velocity_ then stays as it was.
    velocityFromMotion_ = false;
}

void Rigidbody::SetVelocity(Vec3 v) {
    SettleVelocity();  // the angular velocity stays as it was
    velocity_ = v;
    velocitySet_ = true;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    SettleVelocity();
    angularVelocity_ = w;
    velocitySet_ = true;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    pushed_ = true;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: pendingImpulse_ += force; break;
        case ForceMode::VelocityChange: pendingVelocity_ += force; break;
    }
}

// Distance is measured from the true centre, while upwardsModifier lowers the centre for the
// direction only. With force 100, radius 10 and distance 4 the falloff is 0.6, giving 60. A radius
// of zero or less means full force at any distance.
void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (isKinematic) return;
    const Vec3 at = Object().Position();
    const float distance = glm::length(at - position);
    if (radius > 0.0f && distance >= radius) return;
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    const Vec3 away = at - (position - Vec3(0.0f, upwardsModifier, 0.0f));
    const float length = glm::length(away);
    // At the centre itself there is no direction to normalise, so the push goes straight up.
    const Vec3 direction = length > 1e-6f ? away / length : Vec3(0.0f, 1.0f, 0.0f);
    AddForce(direction * (force * falloff), mode);
}

void Rigidbody::FoldForces(float dt) {
    const float m = std::max(mass, 1e-6f);
    // Only forces and accelerations scale with dt. Mass 2, force 10, impulse 4 and dt 0.5 add 2 +
    // 2.5 = 4.5. The sums are then zeroed so the next fold does not count them again.
    pendingDelta_ += pendingVelocity_ + pendingImpulse_ / m + (pendingForce_ / m + pendingAcceleration_) * dt;
    pendingForce_ = pendingAcceleration_ = pendingImpulse_ = pendingVelocity_ = Vec3(0.0f);
}

}  // namespace host
