#pragma once
// A body in the physics simulation (see PhysicsWorld.h for the step).
//
// Its shape is every solid collider on its object and on children that have no rigid body of
// their own; the centre of mass is the middle of those shapes, weighted by volume. A body with no
// solid collider is a point that falls and takes pushes but touches nothing and does not turn.
//
// Dynamic (not kinematic): gravity, forces, contacts and joints move and turn it, and after every
// fixed step its world position and rotation are written to its object (children follow). Code
// that sets the object's local position or rotation between steps moves the body there, keeping
// its velocity. A parent moving does not carry a dynamic body along.
// Kinematic: it follows its object, pushes dynamic bodies without being pushed, ignores forces.
//
// The fields can be changed at any time; a change applies at the next step. The body takes part
// while it is enabled and its object active; switched off, it and its shapes leave the simulation
// (its colliders still detect triggers).

#include "host/Component.h"

namespace host {

// How hard the step works against fast bodies passing through thin ones. Every continuous mode
// sweeps the body's core between its poses before and after each step and stops it at the first
// surface met; Discrete does not, so a body moving more than its own size per step may tunnel.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// How a force given to AddForce changes the velocity, at the first frame that advances time
// (its scaled delta dt; a stopped clock keeps everything pending).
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
    float mass = 1.0f;           // kilograms; values at or below zero count as a tiny mass
    float drag = 0.0f;           // velocity loss per second: v /= 1 + drag * dt
    float angularDrag = 0.05f;   // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    // Switching to dynamic starts the body at its object's current pose, at rest and awake;
    // either way the velocities read zero at once. Joints stay.
    void SetIsKinematic(bool kinematic);
    void SetCollisionDetectionMode(CollisionDetectionMode mode) { collisionDetectionMode = mode; }

    // World units per second, as of the last step or as set since. A kinematic body's is worked
    // out from its motion while it matters to a dynamic one (it has a solid volume or a joint to
    // one) at the steps that run.
    Vec3 Velocity() const {
        SettleVelocity();
        return velocity_;
    }
    void SetVelocity(Vec3 v);
    // Radians per second about the world axes.
    Vec3 AngularVelocity() const {
        SettleVelocity();
        return angularVelocity_;
    }
    void SetAngularVelocity(Vec3 w);

    // Queued for the next step (see ForceMode); ignored while the body is kinematic.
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
    // Turns what AddForce queued into one velocity change for the next step, over dt seconds.
    void FoldForces(float dt);
    // A kinematic body gliding while nothing is awake has its velocity worked out from its
    // motion when it is read, not at every step.
    void SettleVelocity() const {
        if (velocityFromMotion_) WorkOutVelocity();
    }
    void WorkOutVelocity() const;

    mutable Vec3 velocity_{0.0f};
    mutable Vec3 angularVelocity_{0.0f};
    mutable bool velocityFromMotion_ = false;  // the physics world holds the motion to work it out from
    bool velocitySet_ = false;  // velocity_ / angularVelocity_ were set since the last step
    Vec3 pendingForce_{0.0f};         // Force
    Vec3 pendingAcceleration_{0.0f};  // Acceleration
    Vec3 pendingImpulse_{0.0f};       // Impulse
    Vec3 pendingVelocity_{0.0f};      // VelocityChange
    Vec3 pendingDelta_{0.0f};         // folded, waiting for the next fixed step
    bool pushed_ = false;  // some pending value may not be zero: the step has something to do
};

}  // namespace host
