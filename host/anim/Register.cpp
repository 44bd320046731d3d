#include "host/anim/Register.h"

#include "host/Reflection.h"
#include "host/anim/Animator.h"
#include "host/anim/AnimatorController.h"

namespace host {

void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.Add<AnimatorController>("AnimatorController").Field("file", &AnimatorController::file);
    registry.Add<Animator>("Animator").Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

}  // namespace host
