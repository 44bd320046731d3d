/*
 * Draws random points around the centre until the navigation mesh accepts one; having no current
 * engine counts as failure too.
 */
#include "util/NavMeshUtils.h"

#include "host/Engine.h"
#include "host/Random.h"
#include "host/services/NavMesh.h"

namespace util {

bool NavMeshUtils::RandomPoint(host::Vec3 center, float range, host::Vec3& result) {
    if (host::Engine* engine = host::Engine::Current()) {
        host::NavMesh& mesh = engine->Service<host::NavMesh>();
        for (int attempt = 0; attempt < 30; ++attempt) {
            const host::Vec3 candidate = center + engine->Rand().InsideUnitSphere() * range;
            host::Vec3 hit;
            // Snapping may carry the point past the range: with range 5 it can end up to 6 units
            // from the centre.
            if (mesh.SamplePosition(candidate, 1.0f, hit)) {
                result = hit;
                return true;
            }
        }
    }
    result = host::Vec3(0.0f);
    return false;
}

}  // namespace util
