#pragma once
// A 2D sprite drawn in the world at its object's pose, one world unit across before scale. Its
// property block overrides its look for it alone: "color" (instead of `color`), "emission" times
// "emissionStrength" (added) and "flash" (towards white).

#include <string>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/render/PropertyBlockOwner.h"

namespace host {

class SpriteRenderer : public Component, public PropertyBlockOwner {
public:
    std::string sprite;
    Color color;
    // Higher orders draw over lower ones.
    int sortingOrder = 0;
};

}  // namespace host
