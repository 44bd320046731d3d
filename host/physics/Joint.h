#pragma once
// Joints hold the rigid body on their own object to another body, or to the world. The joint is
// built at the first step at which both bodies take part in the simulation, and its rest pose is
// the two bodies' poses at that moment (kept from then on, also while the joint is out); it is
// out while either body is switched off or gone, or the joint itself is, and comes back with
// them. A body switching between kinematic and dynamic keeps its joints. Joined bodies do not
// collide with each other. A change of any field rebuilds the joint at the next step, taking a
// new rest pose when the anchor, an axis or the connected body changed.
//
// Axes and the anchor are in the own object's local space (the anchor scaled with the object);
// angles are in degrees.

#include "host/Component.h"
#include "host/Refs.h"

namespace host {

class Rigidbody;

class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;  // empty: joined to the world
    Vec3 anchor{0.0f};             // the point the two sides share, on this object
    Vec3 axis{1.0f, 0.0f, 0.0f};

protected:
    void OnCreate() final;
    void OnDestroy() final;
};

// A ball joint for limbs: the body may swing within an elliptic cone around `axis` and twist
// about it. swingLimit1 bounds the swing about `swingAxis` (made square to `axis`), swingLimit2
// the swing about the axis square to both; the twist stays within +-twistLimit. Limits hold with
// a slight give.
class CharacterJoint : public Joint {
public:
    Vec3 swingAxis{0.0f, 1.0f, 0.0f};
    float swingLimit1 = 40.0f;
    float swingLimit2 = 40.0f;
    float twistLimit = 20.0f;
};

// Turning about `axis` only. With limits, the body's angle about the axis, measured from the rest
// pose relative to the connected body (right hand about the axis as the body sees it), stays
// within [minAngle, maxAngle].
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    float minAngle = -90.0f;
    float maxAngle = 90.0f;
};

}  // namespace host
