#include "util/Register.h"

#include "util/HapticManager.h"
#include "util/NavMeshUtils.h"

namespace util {

void RegisterUtilTypes(host::TypeRegistry& registry) {
    registry.Add<HapticManager>("HapticManager");
    registry.Add<NavMeshUtils>("NavMeshUtils");
}

}  // namespace util
