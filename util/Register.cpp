/*
 * Adds the util components to the type registry under string names.
 */
#include "util/Register.h"

#include "util/ColliderTriggerEventReceiver.h"
#include "util/HapticManager.h"
#include "util/NavMeshUtils.h"

namespace util {

void RegisterUtilTypes(host::TypeRegistry& registry) {
    registry.Add<HapticManager>("HapticManager");
    registry.Add<NavMeshUtils>("NavMeshUtils");
    // Only the relay exposes fields. Each name is a string beside a member pointer, so renaming a
    // member leaves its registered name unchanged.
    registry.Add<ColliderTriggerEventReceiver>("ColliderTriggerEventReceiver")
        .Field("layerMask", &ColliderTriggerEventReceiver::layerMask)
        .Field("onTriggerEnter", &ColliderTriggerEventReceiver::onTriggerEnter)
        .Field("onTriggerExit", &ColliderTriggerEventReceiver::onTriggerExit);
}

}  // namespace util
