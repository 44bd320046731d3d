/*
 * Switches collision off for the listed layer pairs at creation and on again at destruction.
 */
#include "host/physics/PhysicsSettings.h"

#include "host/physics/PhysicsWorld.h"

namespace host {

void PhysicsSettings::OnCreate() { Apply(false); }

void PhysicsSettings::OnDestroy() { Apply(true); }

void PhysicsSettings::Apply(bool collide) const {
    PhysicsWorld& world = PhysicsWorld::Of(GetEngine());
    for (const Vec2& pair : ignoredLayerPairs) {
        // The cast drops the fraction before the range check, so -0.5 becomes layer 0.
        const int a = static_cast<int>(pair.x), b = static_cast<int>(pair.y);
        if (a < 0 || a > 31 || b < 0 || b > 31) continue;
        world.SetLayerCollision(a, b, collide);
    }
}

}  // namespace host
