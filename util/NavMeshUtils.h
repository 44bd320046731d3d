#pragma once
// Random reachable point on the navigation mesh near a centre.

#include "host/Component.h"

namespace util {

class NavMeshUtils : public host::Component {
public:
    // Up to 30 tries of centre + (random point in the unit sphere) x range, each snapped to the
    // mesh within 1 unit; writes the point and returns true, or writes (0, 0, 0) and returns false.
    static bool RandomPoint(host::Vec3 center, float range, host::Vec3& result);
};

}  // namespace util
