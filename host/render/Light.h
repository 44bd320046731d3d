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

    // Read by every frame drawn, so a change shows on the next one.
    float Intensity() const { return intensity; }
    void SetIntensity(float value) { intensity = value; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    // The way the light travels, unit length, in world space.
    Vec3 Direction() const;
};

}  // namespace host
