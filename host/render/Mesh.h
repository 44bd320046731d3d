#pragma once
// Primitive meshes built in code: positions, normals and triangles, the same on every run. Object
// space is x right, y up, z forward; triangles wind counter-clockwise about their outward normal.

#include <cstdint>
#include <memory>
#include <vector>

#include "host/MathTypes.h"
#include "host/Reflection.h"

namespace host {

// Box: `size`. Sphere: `radius`. Capsule and Cylinder: `radius`, `height` along y. Cone: `radius`,
// `height`, tip up. Torus: ring `radius` and `tubeRadius` about y. Heart: fits `size`, facing z.
// SawBlade: a toothed disc of `radius` facing z, `teeth`, `toothDepth`, `thickness`. Plane: `size`
// x by z, facing up, one-sided.
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Torus, Heart, SawBlade, Plane };

template <>
struct EnumTraits<MeshKind> {
    static const EnumInfo& Info();
};

// A primitive and its parameters. Only the parameters the kind uses count (see Normalized).
struct MeshShape {
    MeshKind kind = MeshKind::Box;
    Vec3 size{1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    float tubeRadius = 0.15f;
    float toothDepth = 0.08f;
    float thickness = 0.05f;
    int teeth = 16;
    int segments = 24;

    // The same shape with unused parameters reset and the rest limited to buildable values, so
    // equal-looking shapes compare equal.
    MeshShape Normalized() const;
    friend bool operator==(const MeshShape&, const MeshShape&) = default;
};

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      // unit length, one per position
    std::vector<uint32_t> indices;  // triangles
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    // True when the surface encloses a volume (every edge shared by two triangles).
    bool closed = true;
};

// Builds the mesh of a shape (normalized first).
MeshData BuildMesh(const MeshShape& shape);

// One unit direction per position: the average of the distinct normals of every vertex at that
// place, so a surface pushed out along them stays closed across hard edges (a box's corners).
std::vector<Vec3> WeldedNormals(const MeshData& mesh);

// A shape as the mesh of its kind at a standard size plus the scale that stretches that mesh back
// to the shape, so shapes that differ only in size share one mesh (and one draw).
struct ScaledShape {
    MeshShape unit;
    Vec3 scale{1.0f};
};
ScaledShape SplitScale(const MeshShape& shape);

// Meshes built once per normalized shape and kept; references stay valid while the cache lives.
class MeshCache {
public:
    // The mesh of `shape` and its slot (stable index in build order).
    const MeshData& Get(const MeshShape& shape, size_t* slot = nullptr);
    // The mesh in `slot` (below Size()).
    const MeshData& At(size_t slot) const { return *entries_[slot].mesh; }
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        MeshShape shape;
        std::unique_ptr<MeshData> mesh;
    };
    std::vector<Entry> entries_;
};

}  // namespace host
