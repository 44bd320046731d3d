#pragma once
// A scene's physics settings: layer pairs that never touch. Applied to the engine's world when the
// component is created and undone when it is destroyed (with its scene), so they last as long as
// the scene that states them. Pairs with a layer outside 0..31 are ignored.

#include <vector>

#include "host/Component.h"
#include "host/MathTypes.h"

namespace host {

class PhysicsSettings : public Component {
public:
    // Each entry (a, b): volumes on layer a and layer b neither collide nor count as trigger pairs.
    std::vector<Vec2> ignoredLayerPairs;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Apply(bool collide) const;
};

}  // namespace host
