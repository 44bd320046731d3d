#pragma once
// One-call transitions of a scene object's transform. Each is linked to the object, so it stops
// silently once the object is gone, and uses kDefaultEase until told otherwise.

#include "host/MathTypes.h"
#include "host/Tweener.h"

namespace host {

class GameObject;

// Tweens the local scale to `target`.
Tween ScaleTo(Tweener& tweener, GameObject& object, Vec3 target, float duration);

// Turns the local rotation the shortest way from where it is when the transition starts to
// QuatFromEuler(targetEulerDegrees), ending exactly on that rotation.
Tween LocalRotateTo(Tweener& tweener, GameObject& object, Vec3 targetEulerDegrees, float duration);

}  // namespace host
