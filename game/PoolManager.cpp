#include "game/PoolManager.h"

namespace game {

host::Ref<PoolManager> PoolManager::instance;

}  // namespace game
