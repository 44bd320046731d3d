#pragma once
// Exact overlap tests between placed collision volumes: boxes, spheres and capsules. Trigger
// detection asks only whether two volumes touch, which these answer in closed form, far cheaper
// than a general convex distance search.

#include <glm/gtc/type_ptr.hpp>

#include "host/MathTypes.h"
#include "host/physics/Collider.h"

namespace host {

// A volume at its place in the world.
struct PlacedShape {
    ColliderShape kind = ColliderShape::Box;
    Vec3 center{0.0f};
    // Box: the unit axes in the world (columns; left as the identity for round volumes) and the
    // half extents along them.
    glm::mat3 axes{1.0f};
    Vec3 halfExtents{0.0f};
    // Sphere and capsule: the segment of centres (one point for a sphere) and the radius.
    Vec3 segmentA{0.0f}, segmentB{0.0f};
    float radius = 0.0f;
    // World-aligned bounds.
    Vec3 lower{0.0f}, upper{0.0f};
};

// `dims` as the physics world sizes volumes: box half extents; sphere radius in x; capsule radius,
// half the distance between its cap centres and its local axis (0, 1, 2).
PlacedShape PlaceShape(ColliderShape kind, Vec3 dims, Vec3 center, Quat rotation);
// The same in place, writing only the fields of `kind` (a volume placed again every frame keeps
// its kind).
void PlaceShape(PlacedShape& shape, ColliderShape kind, Vec3 dims, Vec3 center, Quat rotation);

// A vector's coordinate along axis 0 (x), 1 or 2 as one load (its operator[] branches on the axis).
inline float Along(const Vec3& v, int axis) { return glm::value_ptr(v)[axis]; }

inline bool BoundsOverlap(const PlacedShape& x, const PlacedShape& y) {
    return x.lower.x <= y.upper.x && y.lower.x <= x.upper.x && x.lower.y <= y.upper.y &&
           y.lower.y <= x.upper.y && x.lower.z <= y.upper.z && y.lower.z <= x.upper.z;
}
// Whether the two volumes touch or overlap (closed sets: surfaces in contact count).
bool ShapesOverlap(const PlacedShape& x, const PlacedShape& y);

// Squared distances, exposed for their tests.
float SegmentSegmentDistanceSquared(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1);
float SegmentBoxDistanceSquared(Vec3 a, Vec3 b, const PlacedShape& box);

}  // namespace host
