#pragma once
// How the particles of the emitter on the same object look: each one a camera-facing sprite of its
// size and colour, fading out over the last quarter of its life. Emitters without one draw "soft".
// Its property block changes every particle of the emitter: "color" multiplies each particle's
// colour, "emission" times "emissionStrength" is added, "flash" mixes towards white.

#include <string>

#include "host/Component.h"
#include "host/render/PropertyBlockOwner.h"

namespace host {

class ParticleRenderer : public Component, public PropertyBlockOwner {
public:
    std::string sprite = "soft";
    // Higher orders draw over lower ones among world sprites and text.
    int sortingOrder = 0;
};

}  // namespace host
