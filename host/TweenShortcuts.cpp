#include "host/TweenShortcuts.h"

#include "host/GameObject.h"

namespace host {

// Capturing the raw pointer is safe because of the link: the tweener drops the transition before
// any callback once the object leaves the object table.

Tween ScaleTo(Tweener& tweener, GameObject& object, Vec3 target, float duration) {
    GameObject* o = &object;
    return tweener
        .To([o] { return o->LocalScale(); }, [o](Vec3 s) { o->SetLocalScale(s); }, target, duration)
        .SetLink(object.Id());
}

Tween LocalRotateTo(Tweener& tweener, GameObject& object, Vec3 targetEulerDegrees, float duration) {
    GameObject* o = &object;
    return tweener
        .To([o] { return o->LocalRotation(); }, [o](Quat q) { o->SetLocalRotation(q); },
            QuatFromEuler(targetEulerDegrees), duration)
        .SetLink(object.Id());
}

}  // namespace host
