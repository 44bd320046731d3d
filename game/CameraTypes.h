#pragma once
// Registration of the camera switching types: CameraManager, CameraInfo and FollowTarget, and the
// virtual-camera components they refer to.

namespace host {
class TypeRegistry;
}

namespace game {

void RegisterCameraTypes(host::TypeRegistry& registry);

}  // namespace game
