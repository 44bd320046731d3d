#pragma once
// A body moved by the physics step: pending forces change its velocity, gravity pulls it and its
// velocity moves its object's world position. Detection only: bodies pass through each other.
// A kinematic body is not moved by the step and ignores forces.

#include "host/Component.h"

namespace host {

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// How a force given to AddForce changes the velocity at the next step of dt seconds.
enum class ForceMode {
    Force,           // dv = F / mass * dt
    Acceleration,    // dv = F * dt
    Impulse,         // dv = F / mass
    VelocityChange,  // dv = F
};

template <>
struct EnumTraits<CollisionDetectionMode> {
    static const EnumInfo& Info();
};

class Rigidbody : public Component {
public:
    float mass = 1.0f;   // values at or below zero count as a tiny mass
    float drag = 0.0f;   // velocity loss per second: v /= 1 + drag * dt
    bool useGravity = true;
    bool isKinematic = false;
    // Kept for the authored data and the ragdoll switch; the step is discrete in every mode.
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(Vec3 v) { velocity_ = v; }
    // Queued for the next step; ignored while the body is kinematic.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `position` with `force` scaled by 1 - distance / radius (nothing
    // at or beyond `radius`; radius 0 or less: no fall-off). The direction is taken as if the
    // centre were `upwardsModifier` units lower, which lifts the body.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

protected:
    void OnCreate() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;
    // Applies the pending forces, gravity and drag, then moves the object.
    void Integrate(float dt, Vec3 gravity);

    Vec3 velocity_{0.0f};
    Vec3 pendingForce_{0.0f};         // Force
    Vec3 pendingAcceleration_{0.0f};  // Acceleration
    Vec3 pendingImpulse_{0.0f};       // Impulse
    Vec3 pendingVelocity_{0.0f};      // VelocityChange
};

}  // namespace host
