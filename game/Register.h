#pragma once
// Registration of the gameplay components and data assets: level controller, data and pool
// services, characters, controllers, items, spawner and mouth triggers.

namespace host {
class TypeRegistry;
}

namespace game {

void RegisterGameTypes(host::TypeRegistry& registry);

}  // namespace game
