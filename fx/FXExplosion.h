#pragma once
// A blast that pushes the rigid bodies around a point of its object and shakes the camera.
//
// Explode: the centre is `offset` taken from the object's local space to the world (position,
// rotation and scale). Every volume on a layer of `layerMask` that overlaps the sphere of `radius`
// round the centre (triggers too), in the order the physics finds them, pushes the rigid body it
// is attached to, if any, with a force drawn afresh from `forceRange` (the engine's random numbers)
// that falls off with distance and is lifted by `upward` (Rigidbody::AddExplosionForce); a body
// with two volumes in range is pushed twice. Then the ImpulseSource on the object, if any, shakes
// the camera. Trace event `explode` (`object`, `bodies`: pushes given).

#include "host/Component.h"
#include "host/MathTypes.h"

namespace host {
class TypeRegistry;
}

namespace fx {

class FXExplosion : public host::Component {
public:
    int layerMask = -1;  // bit n = layer n; -1 every layer
    bool explodeOnStart = false;  // Explode on the first frame
    host::Vec3 offset{0.0f};  // the centre, in the object's local space
    float radius = 5.0f;
    host::Vec2 forceRange{500.0f, 1000.0f};  // (least, most) force of one push
    float upward = 1.0f;  // how far below the centre the push seems to come from, lifting the bodies

    void Explode();

protected:
    void OnFirstFrame() override;
};

void RegisterFXExplosion(host::TypeRegistry& registry);

}  // namespace fx
