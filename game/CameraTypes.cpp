/*
 * Registers the virtual-camera components first, then the three types that switch and follow, each
 * with its fields by name.
 */
#include "game/CameraTypes.h"

#include "game/CameraInfo.h"
#include "game/CameraManager.h"
#include "game/FollowTarget.h"
#include "host/Reflection.h"
#include "host/camera/Register.h"

namespace game {

void RegisterCameraTypes(host::TypeRegistry& registry) {
    host::RegisterVirtualCameraTypes(registry);
    registry.Add<CameraInfo>("CameraInfo").Field("name", &CameraInfo::name).Field("cam", &CameraInfo::cam);
    // "curVCamName" writes just the stored string; "CurVCamName" runs the setter that also
    // switches the cameras.
    registry.Add<CameraManager>("CameraManager")
        .Field("main", &CameraManager::main)
        .Field("vcams", &CameraManager::vcams)
        .Field("curVCamName", &CameraManager::curVCamName)
        .Property("CurVCamName", &CameraManager::CurVCamName, &CameraManager::SetCurVCamName);
    registry.Add<FollowTarget>("FollowTarget").Field("target", &FollowTarget::target);
}

}  // namespace game
