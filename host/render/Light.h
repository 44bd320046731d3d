#pragma once
// A directional light: parallel rays along its object's forward axis, like sunlight. Its position
// does not matter. The renderer uses the first two active, enabled lights in hierarchy order.

#include "host/Component.h"
#include "host/MathTypes.h"

namespace host {

class Light : public Component {
public:
    Color color;
    float intensity = 1.0f;

    float Intensity() const { return intensity; }
    void SetIntensity(float value) { intensity = value; }
    // The way the light travels, unit length, in world space.
    Vec3 Direction() const;
};

}  // namespace host
