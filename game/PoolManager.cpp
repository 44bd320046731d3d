/*
 * Holds the thread's current PoolManager: empty until OnCreate, emptied again by OnDestroy.
 */
#include "game/PoolManager.h"

namespace game {

thread_local host::Ref<PoolManager> PoolManager::instance;

}  // namespace game
