/*
 * Works out the pose a virtual camera asks for and reports the camera to CameraBrain as it is
 * switched on and off; the brain calls State in its update and moves the rendering camera.
 */
#include "host/camera/VirtualCamera.h"

#include <glm/gtc/quaternion.hpp>

#include "host/Engine.h"
#include "host/camera/CameraBrain.h"

namespace host {

CameraPose VirtualCamera::State() const {
    CameraPose pose;
    const GameObject* followed = follow.Get();
    // The offset is not turned with the followed object: one at (0, 0, 10) with offset (0, 5, -8)
    // puts the camera at (0, 5, 2).
    pose.position = followed ? followed->Position() + followOffset : Object().Position();
    pose.rotation = Object().Rotation();
    if (const GameObject* target = lookAt.Get()) {
        // Measured from the position settled above, so follow has to be applied before lookAt.
        const Vec3 towards = target->Position() - pose.position;
        const Vec3 flat(towards.x, 0.0f, towards.z);
        // Straight up or down leaves the heading undefined: keep the own rotation then.
        if (glm::length(towards) > 1e-6f && glm::length(flat) > 1e-6f)
            pose.rotation = glm::quatLookAtLH(glm::normalize(towards), Vec3(0.0f, 1.0f, 0.0f));
    }
    pose.fieldOfView = fieldOfView;
    return pose;
}

// Enabling again gives a fresh stamp, so this camera then wins ties of equal priority.
void VirtualCamera::OnEnable() { GetEngine().Service<CameraBrain>().CameraEnabled(*this); }

void VirtualCamera::OnDisable() { GetEngine().Service<CameraBrain>().CameraDisabled(*this); }

}  // namespace host
