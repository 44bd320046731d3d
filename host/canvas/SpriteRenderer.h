#pragma once
// A 2D sprite drawn in the world at its object's pose, one world unit across before scale.

#include <string>

#include "host/Component.h"
#include "host/MathTypes.h"

namespace host {

class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color;
    // Higher orders draw over lower ones.
    int sortingOrder = 0;
};

}  // namespace host
