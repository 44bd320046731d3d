#pragma once
// Fades a UI element and everything below it together.

#include "host/Component.h"

namespace host {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;

    // This group's alpha times that of every group above it, each taken within 0..1.
    float EffectiveAlpha() const { return AlphaAt(Object()); }
    // The alpha that the groups on `object` and its ancestors give it; 1 under none.
    static float AlphaAt(const GameObject& object);
};

}  // namespace host
