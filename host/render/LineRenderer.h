#pragma once
// A line through a list of points, drawn as a flat band facing the camera. Its property block
// overrides its look for it alone: "color" (instead of `color`), "emission" times
// "emissionStrength" (added) and "flash" (towards white).

#include <vector>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/render/PropertyBlockOwner.h"

namespace host {

class LineRenderer : public Component, public PropertyBlockOwner {
public:
    // Width of the band in world units.
    float widthMultiplier = 1.0f;
    std::vector<Vec3> positions;
    // Joins the last point back to the first.
    bool loop = false;
    // True: the points are world positions; false: they are in the object's local space.
    bool useWorldSpace = true;
    Color color;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin or drops points from the end; negative counts as 0.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (read: the origin).
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    float WidthMultiplier() const { return widthMultiplier; }
    void SetWidthMultiplier(float width) { widthMultiplier = width; }
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    bool UseWorldSpace() const { return useWorldSpace; }
    void SetUseWorldSpace(bool value) { useWorldSpace = value; }

    // The points as drawn, in world space.
    void WorldPoints(std::vector<Vec3>& out) const;
};

}  // namespace host
