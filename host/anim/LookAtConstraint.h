#pragma once
// Turns a bone (a head, say) so that one of its local axes points towards a target (the partner's
// face), part of the way by `weight` and never more than `maxAngle` degrees away from the animated
// pose. Applied by the RigBuilder above it, after the animators.

#include "host/MathTypes.h"
#include "host/Refs.h"
#include "host/anim/RigConstraint.h"

namespace host {

class LookAtConstraint : public RigConstraint {
public:
    ObjectRef bone;              // the object turned; nothing happens without one
    ObjectRef target;            // what it looks at; missing or destroyed: the bone keeps its pose
    float weight = 1.0f;         // 0..1 of the turn towards the target (clamped)
    float maxAngle = 180.0f;     // degrees; the largest turn away from the animated pose
    Vec3 aimAxis{0.0f, 0.0f, 1.0f};  // the bone's local axis that points at the target

protected:
    void Apply() override;
    void Release() override;

private:
    // The bone's local rotation `source` turned towards the target.
    Quat Aimed(const GameObject& boneObject, Quat source) const;

    ObjectId applied_;  // the bone last written; null when nothing is applied
    Quat source_{1.0f, 0.0f, 0.0f, 0.0f};   // its pose before the last Apply
    Quat written_{1.0f, 0.0f, 0.0f, 0.0f};  // what the last Apply wrote
};

}  // namespace host
