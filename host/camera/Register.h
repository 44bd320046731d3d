#pragma once
// Registration of the virtual-camera components: VirtualCamera and ImpulseSource.

namespace host {

class TypeRegistry;

void RegisterVirtualCameraTypes(TypeRegistry& registry);

}  // namespace host
