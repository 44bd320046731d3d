/*
 * Finds the point on the enabled walkable surfaces that lies nearest to a given point. Surfaces
 * add their component id to the NavMesh service when enabled and take it out when disabled.
 * SamplePosition goes through those ids, moves each mesh into world space and tests every
 * triangle, so its cost grows with the total triangle count. Index checks happen once, when the
 * mesh asset loads.
 */
#include "host/services/NavMesh.h"

#include <algorithm>
#include <limits>


namespace host {

namespace {

// Closest point of triangle abc to p, by the region test over its vertices, edges and face.
Vec3 ClosestPointOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // The point projects onto edge ab, outside the face. For a = (0,0,0), b = (4,0,0), c = (0,4,0)
    // and p = (1,-2,3), d1 = 4, d3 = -12 and vc = -128, so the result is a quarter along ab:
    // (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The projection falls within the face; dividing by the sum turns va, vb and vc into weights
    // that add up to 1.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

// SamplePosition indexes the vertices without checks of its own and relies on this one.
bool NavMeshData::OnLoaded(const AssetDatabase&, std::string& error) {
    if (triangles.size() % 3 != 0) {
        error = "/triangles: " + std::to_string(triangles.size()) + " indices do not make whole triangles";
        return false;
    }
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || triangles[i] >= static_cast<int>(vertices.size())) {
            error = "/triangles/" + std::to_string(i) + ": no vertex " + std::to_string(triangles[i]);
            return false;
        }
    return true;
}

void NavMeshSurface::OnEnable() { GetEngine().Service<NavMesh>().surfaces_.push_back(Id()); }

void NavMeshSurface::OnDisable() {
    auto& list = GetEngine().Service<NavMesh>().surfaces_;
    list.erase(std::remove(list.begin(), list.end(), Id()), list.end());
}

bool NavMesh::SamplePosition(Vec3 point, float maxDistance, Vec3& out) const {
    float best = std::numeric_limits<float>::max();
    Vec3 nearest{0.0f};
    for (ComponentId id : surfaces_) {
        // The list holds ids, not pointers, so a component that can no longer be found is skipped.
        auto* surface = dynamic_cast<NavMeshSurface*>(engine_.Find(id));
        if (!surface || !surface->mesh) continue;
        const NavMeshData& data = *surface->mesh;
        const Mat4 toWorld = surface->Object().LocalToWorld();
        // Corners are transformed before measuring, because distances in a scaled object's own
        // space would not compare with maxDistance. The matrix is read on each query, so moved
        // surfaces are followed.
        auto world = [&](int i) { return Vec3(toWorld * Vec4(data.vertices[static_cast<size_t>(i)], 1.0f)); };
        for (size_t i = 0; i + 2 < data.triangles.size(); i += 3) {
            const Vec3 q = ClosestPointOnTriangle(point, world(data.triangles[i]), world(data.triangles[i + 1]),
                                                  world(data.triangles[i + 2]));
            const float d = glm::distance(point, q);
            if (d < best) {
                best = d;
                nearest = q;
            }
        }
    }
    // A point at exactly maxDistance still counts; on failure `out` keeps its old value.
    if (best > maxDistance) return false;
    out = nearest;
    return true;
}

void RegisterNavMeshTypes(TypeRegistry& registry) {
    // The field names are the keys used in the asset's JSON, so renaming one breaks existing mesh
    // files.
    registry.Add<NavMeshData>("NavMeshData")
        .Field("vertices", &NavMeshData::vertices)
        .Field("triangles", &NavMeshData::triangles);
    registry.Add<NavMeshSurface>("NavMeshSurface").Field("mesh", &NavMeshSurface::mesh);
}

}  // namespace host
