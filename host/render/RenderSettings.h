#pragma once
// Scene-wide look: the light that reaches every surface from all around. The first active, enabled
// one in hierarchy order counts; without one the renderer uses the default below.

#include "host/Component.h"
#include "host/MathTypes.h"

namespace host {

// A soft lilac, so shadowed sides stay warm rather than grey.
inline constexpr Color kDefaultAmbient{0.52f, 0.46f, 0.54f, 1.0f};

class RenderSettings : public Component {
public:
    Color ambientColor = kDefaultAmbient;
};

}  // namespace host
