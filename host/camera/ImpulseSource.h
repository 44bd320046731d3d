#pragma once
// Shakes the rendering camera on request: a short sway across the picture that dies away.

#include "host/Component.h"

namespace host {

class ImpulseSource : public Component {
public:
    // Largest sway in world units.
    float amplitude = 0.15f;
    // Sways per second.
    float frequency = 14.0f;
    // Seconds until the shake has died away.
    float duration = 0.4f;

    // Starts one shake with this source's settings; shakes that overlap add up.
    void GenerateImpulse();
};

}  // namespace host
