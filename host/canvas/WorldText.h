#pragma once
// A text label drawn in the world at its object's pose, facing the camera.

#include <string>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/canvas/Text.h"

namespace host {

class WorldText : public Component {
public:
    std::string text;
    Color color;
    // Character height in world units.
    float size = 1.0f;
    HorizontalAlignment alignment = HorizontalAlignment::Center;
};

}  // namespace host
