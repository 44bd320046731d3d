#pragma once
// A solid outline around the meshes of its object and of the objects below it: the mesh's surface
// pushed out along its normals by `width`, drawn in `color` where it shows beyond the mesh. The
// nearest enabled Outline at or above a mesh renderer decides. Width 0 (or disabling it) draws
// nothing; see-through meshes show their outline through themselves, and one-sided meshes (Plane)
// have none.

#include "host/Component.h"
#include "host/MathTypes.h"

namespace host {

class Outline : public Component {
public:
    float width = 3.0f;
    // True: `width` in pixels of the drawn picture, the same at every distance; false: world units.
    bool widthInPixels = true;
    // An alpha below 1 fades the outline.
    Color color{0.0f, 0.0f, 0.0f, 1.0f};

    float Width() const { return width; }
    void SetWidth(float value) { width = value; }
    bool WidthInPixels() const { return widthInPixels; }
    void SetWidthInPixels(bool value) { widthInPixels = value; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    // Whether it draws anything: enabled, wider than 0 and not fully faded.
    bool Draws() const { return Enabled() && width > 0.0f && color.a > 0.0f; }
};

}  // namespace host
