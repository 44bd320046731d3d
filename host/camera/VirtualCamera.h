#pragma once
// A virtual camera: a pose and lens that the rendering camera takes while this one is live. The
// live one is the active, enabled virtual camera of highest priority (the most recently enabled
// on a tie); CameraBrain moves the rendering camera to it, easing over `blendTime` when the live
// camera changes from one to another.

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/Refs.h"

namespace host {

// Where a camera stands, where it looks and how wide it sees.
struct CameraPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    // When set, the camera stands at this object's world position plus followOffset (world axes)
    // instead of at its own object's position.
    ObjectRef follow;
    Vec3 followOffset{0.0f};
    // When set, the camera turns to face this object's world position (world up kept up) instead
    // of taking its own object's rotation.
    ObjectRef lookAt;
    // Seconds of the ease from the previous live camera into this one; 0 cuts.
    float blendTime = 1.0f;

    // The pose this camera asks for now.
    CameraPose State() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace host
