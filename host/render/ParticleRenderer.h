#pragma once
// How the particles of the emitter on the same object look: each one a camera-facing sprite of its
// size and colour, fading out over the last quarter of its life. Emitters without one draw "soft".

#include <string>

#include "host/Component.h"

namespace host {

class ParticleRenderer : public Component {
public:
    std::string sprite = "soft";
    // Higher orders draw over lower ones among world sprites and text.
    int sortingOrder = 0;
};

}  // namespace host
