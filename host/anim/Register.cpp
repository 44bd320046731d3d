/*
 * Adds the animation types to the type registry, each under a fixed name with the members it
 * exposes, paired with the pointers through which they are reached.
 */
#include "host/anim/Register.h"

#include "host/Reflection.h"
#include "host/anim/Animator.h"
#include "host/anim/AnimatorController.h"
#include "host/anim/LookAtConstraint.h"
#include "host/anim/RigBuilder.h"

namespace host {

void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.Add<AnimatorController>("AnimatorController").Field("file", &AnimatorController::file);
    registry.Add<Animator>("Animator").Field("controller", &Animator::controller).Field("speed", &Animator::speed);
    // A property rather than a field: a write goes through SetEnabled and not straight into a
    // member.
    registry.Add<RigBuilder>("RigBuilder").Property("Enabled", &Component::Enabled, &Component::SetEnabled);
    registry.Add<LookAtConstraint>("LookAtConstraint")
        .Field("bone", &LookAtConstraint::bone)
        .Field("target", &LookAtConstraint::target)
        .Field("weight", &LookAtConstraint::weight)
        .Field("maxAngle", &LookAtConstraint::maxAngle)
        .Field("aimAxis", &LookAtConstraint::aimAxis);
}

}  // namespace host
