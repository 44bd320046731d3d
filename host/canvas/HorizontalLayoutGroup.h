#pragma once
// Lays its children out in a row in child order, each taking its width times its scale, aligned
// within the padded area and centred vertically in it. The row is rebuilt every frame and on demand.

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/canvas/Text.h"

namespace host {

class HorizontalLayoutGroup : public Component {
public:
    float spacing = 0.0f;
    // Left, right, top and bottom insets of the area the row is laid in.
    Vec4 padding{0.0f};
    // Where the row sits when it is narrower (or wider) than the padded area.
    HorizontalAlignment childAlignment = HorizontalAlignment::Left;

    // Places the active children that have a rectangle now; nothing without an own rectangle.
    void RebuildNow();

protected:
    void OnCreate() override { RebuildNow(); }
    void OnLateTick() override { RebuildNow(); }
};

}  // namespace host
