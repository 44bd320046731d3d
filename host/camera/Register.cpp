/*
 * Describes the two virtual-camera components to the type registry, so that their settings and the
 * shake trigger can be reached by name.
 */
#include "host/camera/Register.h"

#include "host/Reflection.h"
#include "host/camera/ImpulseSource.h"
#include "host/camera/VirtualCamera.h"

namespace host {

void RegisterVirtualCameraTypes(TypeRegistry& registry) {
    // A Range belongs to the field named just before it: 1 to 179 to fieldOfView, short of the 180
    // degrees at which a perspective view breaks down, and 0 to 3600 to blendTime, where 0 makes
    // CameraBrain cut.
    registry.Add<VirtualCamera>("VirtualCamera")
        .Field("priority", &VirtualCamera::priority)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Range(1, 179)
        .Field("follow", &VirtualCamera::follow)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("blendTime", &VirtualCamera::blendTime)
        .Range(0, 3600);
    registry.Add<ImpulseSource>("ImpulseSource")
        .Field("amplitude", &ImpulseSource::amplitude)
        .Field("frequency", &ImpulseSource::frequency)
        .Field("duration", &ImpulseSource::duration)
        .Op("GenerateImpulse", &ImpulseSource::GenerateImpulse);
}

}  // namespace host
