#pragma once

#include "host/Reflection.h"

namespace util {

// Registers the haptic service, the navigation helper and the trigger relay.
void RegisterUtilTypes(host::TypeRegistry& registry);

}  // namespace util
