/*
 * Copies the target's world position to its own object each tick.
 */
#include "game/FollowTarget.h"

namespace game {

void FollowTarget::OnTick() {
    if (const host::GameObject* t = target.Get()) Object().SetPosition(t->Position());
}

}  // namespace game
