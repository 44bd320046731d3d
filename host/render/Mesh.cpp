/*
 * Turns a shape's parameters into vertices, normals and triangles. Parameters are first limited by
 * Normalized, and the builder functions rely on those limits; each one feeds a Builder, whose
 * Finish adds the bounds and gives the mesh away. Round shapes are laid out as rows of vertices
 * that Grid stitches together, so the direction in which rows and columns run decides which way
 * the surface faces. SplitScale takes the size out of a shape so that MeshCache, which compares
 * normalized shapes, can reuse one mesh for many sizes. WeldedNormals works on a finished mesh and
 * needs its bounds.
 */
#include "host/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace host {

// The numbers follow the order of the enumerators in MeshKind, so a kind added or moved there
// needs the same change here.
const EnumInfo& EnumTraits<MeshKind>::Info() {
    static const EnumInfo info{"MeshKind",
                               {{"Box", 0},
                                {"Sphere", 1},
                                {"Capsule", 2},
                                {"Cylinder", 3},
                                {"Cone", 4},
                                {"Torus", 5},
                                {"Heart", 6},
                                {"SawBlade", 7},
                                {"Plane", 8}}};
    return info;
}

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTiny = 1e-4f;

// NaN and infinity become the lower limit. A NaN let through would also never compare equal to
// itself, so MeshCache would build a new mesh on every request for that shape.
float AtLeast(float v, float low) { return std::isfinite(v) ? std::max(v, low) : low; }

// A negative size counts by its magnitude, so -2 gives 2 and the faces are not turned inside out;
// 0 becomes kTiny, which keeps some thickness.
Vec3 PositiveSize(Vec3 s) {
    return {AtLeast(std::fabs(s.x), kTiny), AtLeast(std::fabs(s.y), kTiny), AtLeast(std::fabs(s.z), kTiny)};
}

Vec3 SafeNormalize(Vec3 v, Vec3 fallback) {
    const float len = glm::length(v);
    return len > 1e-12f ? v / len : fallback;
}

// Collects one mesh. Vertices are added first and triangles refer to them by the index Add
// returns; a hard edge needs separate vertices at the same position, one for each normal. Finish
// moves the mesh out, so a Builder serves for a single mesh.
class Builder {
public:
    uint32_t Add(Vec3 p, Vec3 n) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(SafeNormalize(n, {0, 1, 0}));
        return static_cast<uint32_t>(mesh_.positions.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { mesh_.indices.insert(mesh_.indices.end(), {a, b, c}); }
    // Four corners centred on `c`; cross(t1, t2) is the face normal.
    void Face(Vec3 c, Vec3 t1, Vec3 t2) {
        // The tangents are half edges, so their order alone sets the facing: swapping t1 and t2
        // flips both the normal and the winding, which keeps the two in agreement.
        const Vec3 n = glm::cross(t1, t2);
        const uint32_t v0 = Add(c - t1 - t2, n), v1 = Add(c + t1 - t2, n), v2 = Add(c + t1 + t2, n),
                       v3 = Add(c - t1 + t2, n);
        Tri(v0, v1, v2);
        Tri(v0, v2, v3);
    }
    // Rows of vertex indices, each row one ring of `columns` running so that cross(along row,
    // towards next row) points outward. Triangles whose corners share a position (poles) are dropped.
    void Grid(const std::vector<std::vector<uint32_t>>& rows, bool wrapRows) {
        const size_t rowCount = rows.size();
        // Wrapping joins the last row back to the first, as a torus tube needs. Without wrapping
        // there is one step fewer than rows, and an empty list would make the unsigned subtraction
        // wrap round, so at least one row is required.
        const size_t steps = wrapRows ? rowCount : rowCount - 1;
        for (size_t j = 0; j < steps; ++j) {
            const auto& r0 = rows[j];
            const auto& r1 = rows[(j + 1) % rowCount];
            const size_t columns = r0.size();
            for (size_t i = 0; i < columns; ++i) {
                const size_t k = (i + 1) % columns;
                const uint32_t a = r0[i], b = r0[k], c = r1[i], d = r1[k];
                // Each cell is split along the diagonal b-c. Where the upper row is a pole, a
                // equals b and only the second triangle remains; where the lower row is a pole, c
                // equals d and only the first remains.
                if (!Same(a, b)) Tri(a, b, c);
                if (!Same(c, d)) Tri(b, d, c);
            }
        }
    }
    MeshData Finish(bool closed) {
        mesh_.closed = closed;
        if (!mesh_.positions.empty()) {
            // Starting from a real vertex, not from the zero defaults, keeps the origin out of the
            // bounds of a mesh that does not reach it. An empty mesh keeps the zero defaults.
            mesh_.boundsMin = mesh_.boundsMax = mesh_.positions[0];
            for (const Vec3& p : mesh_.positions) {
                mesh_.boundsMin = glm::min(mesh_.boundsMin, p);
                mesh_.boundsMax = glm::max(mesh_.boundsMax, p);
            }
        }
        return std::move(mesh_);
    }
    Vec3 Position(uint32_t i) const { return mesh_.positions[i]; }

private:
    bool Same(uint32_t a, uint32_t b) const { return a == b || mesh_.positions[a] == mesh_.positions[b]; }
    MeshData mesh_;
};

// Unit direction in the xz plane, from +x at angle 0 towards +z. Seen with y up, this order and
// rows that run downwards give Grid its outward winding: z cross -y is +x.
Vec3 Around(float angle) { return {std::cos(angle), 0.0f, std::sin(angle)}; }

MeshData Box(const MeshShape& s) {
    Builder b;
    const Vec3 h = s.size * 0.5f;
    const Vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    // Every face swaps its tangents relative to the opposite one: y cross z points to +x, z cross
    // y to -x. The six faces share no vertices, which gives 24 in all and keeps the edges hard.
    b.Face(x, y, z);
    b.Face(-x, z, y);
    b.Face(y, z, x);
    b.Face(-y, x, z);
    b.Face(z, x, y);
    b.Face(-z, y, x);
    return b.Finish(true);
}

MeshData Plane(const MeshShape& s) {
    Builder b;
    // z cross x is +y, so the single face looks up. It encloses nothing, hence the mesh is marked
    // as not closed.
    b.Face({0, 0, 0}, {0, 0, s.size.z * 0.5f}, {s.size.x * 0.5f, 0, 0});
    return b.Finish(false);
}

// Latitude rings from the north pole (+90) to the south pole (-90); `offset(lat)` shifts a ring
// along y (the capsule's straight part). A ring at 0 may be listed twice with different offsets.
MeshData Rings(float radius, int segments, const std::vector<std::pair<float, float>>& latitudes) {
    Builder b;
    std::vector<std::vector<uint32_t>> rows;
    for (const auto& [lat, offset] : latitudes) {
        const float c = std::cos(lat), sn = std::sin(lat);
        std::vector<uint32_t> row;
        // A pole is a single vertex repeated across the row. Computed as an ordinary ring, its
        // points could differ by rounding, because the cosine of a float quarter turn is not
        // exactly 0, and Grid would then keep sliver triangles.
        if (std::fabs(sn) > 0.99999f) {
            const uint32_t pole = b.Add({0, radius * (sn > 0 ? 1.0f : -1.0f) + offset, 0}, {0, sn, 0});
            row.assign(static_cast<size_t>(segments), pole);
        } else {
            for (int i = 0; i < segments; ++i) {
                const Vec3 dir = Around(2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments)) * c +
                                 Vec3(0, sn, 0);
                row.push_back(b.Add(dir * radius + Vec3(0, offset, 0), dir));
            }
        }
        rows.push_back(std::move(row));
    }
    b.Grid(rows, false);
    return b.Finish(true);
}

MeshData Sphere(const MeshShape& s) {
    // Half as many bands as segments makes cells about as tall as they are wide at the equator: 24
    // segments give 12 bands of 15 degrees. At least two are needed so that a ring lies between
    // the poles.
    const int rings = std::max(2, s.segments / 2);
    std::vector<std::pair<float, float>> lats;
    for (int j = 0; j <= rings; ++j) lats.emplace_back(kPi * (0.5f - static_cast<float>(j) / rings), 0.0f);
    return Rings(s.radius, s.segments, lats);
}

MeshData Capsule(const MeshShape& s) {
    const int half = std::max(1, s.segments / 4);
    // Half the length of the straight part, and so the distance of each hemisphere's centre from
    // the origin. With radius 0.5 and height 2 it is 0.5, which puts the top pole at 0.5 + 0.5 =
    // 1. Normalized keeps the height at 2 radii or more, so this does not go negative beyond
    // rounding.
    const float straight = s.height * 0.5f - s.radius;
    std::vector<std::pair<float, float>> lats;
    for (int j = 0; j <= half; ++j) lats.emplace_back(kPi * 0.5f * (1.0f - static_cast<float>(j) / half), straight);
    // Without a straight part the two equators would coincide and give flat triangles.
    for (int j = straight > kTiny ? 0 : 1; j <= half; ++j)
        lats.emplace_back(-kPi * 0.5f * static_cast<float>(j) / half, -straight);
    return Rings(s.radius, s.segments, lats);
}

// A flat disc of ring vertices at height y facing `up` (+1) or down (-1).
void Cap(Builder& b, float radius, float y, int segments, float up) {
    const Vec3 n{0, up, 0};
    const uint32_t centre = b.Add({0, y, 0}, n);
    std::vector<uint32_t> ring;
    for (int i = 0; i < segments; ++i)
        ring.push_back(b.Add(Around(2.0f * kPi * static_cast<float>(i) / segments) * radius + Vec3(0, y, 0), n));
    for (int i = 0; i < segments; ++i) {
        const uint32_t p = ring[static_cast<size_t>(i)], q = ring[static_cast<size_t>((i + 1) % segments)];
        // The angle runs from +x towards +z, which is clockwise seen from above, so the upward cap
        // takes the ring in reverse to face up.
        if (up > 0) b.Tri(centre, q, p);
        else b.Tri(centre, p, q);
    }
}

MeshData Cylinder(const MeshShape& s) {
    Builder b;
    const float h = s.height * 0.5f;
    std::vector<std::vector<uint32_t>> rows(2);
    for (int i = 0; i < s.segments; ++i) {
        const Vec3 dir = Around(2.0f * kPi * static_cast<float>(i) / s.segments);
        rows[0].push_back(b.Add(dir * s.radius + Vec3(0, h, 0), dir));
        rows[1].push_back(b.Add(dir * s.radius - Vec3(0, h, 0), dir));
    }
    // The side wall has horizontal normals, while the caps add rim vertices of their own with
    // vertical ones; sharing them would blur the shading over the edge.
    b.Grid(rows, false);
    Cap(b, s.radius, h, s.segments, 1.0f);
    Cap(b, s.radius, -h, s.segments, -1.0f);
    return b.Finish(true);
}

MeshData Cone(const MeshShape& s) {
    Builder b;
    const float h = s.height * 0.5f;
    const float step = 2.0f * kPi / s.segments;
    // Normal of the slanted side, at right angles to the line from base to tip. For radius 0.5 and
    // height 1 that line runs (-0.5, 1) outwards and up, and the normal is (1, 0.5): their product
    // is -0.5 + 0.5 = 0. Add brings it to unit length.
    auto slope = [&](float angle) {
        const Vec3 d = Around(angle);
        return Vec3(d.x * s.height, s.radius, d.z * s.height);
    };
    std::vector<uint32_t> base;
    for (int i = 0; i < s.segments; ++i) {
        const float a = step * static_cast<float>(i);
        base.push_back(b.Add(Around(a) * s.radius - Vec3(0, h, 0), slope(a)));
    }
    for (int i = 0; i < s.segments; ++i) {
        // Each side triangle has its own tip vertex, so the shading around the tip stays smooth.
        const uint32_t tip = b.Add({0, h, 0}, slope(step * (static_cast<float>(i) + 0.5f)));
        b.Tri(tip, base[static_cast<size_t>((i + 1) % s.segments)], base[static_cast<size_t>(i)]);
    }
    Cap(b, s.radius, -h, s.segments, -1.0f);
    return b.Finish(true);
}

MeshData Torus(const MeshShape& s) {
    Builder b;
    const int tube = std::max(3, s.segments / 2);
    std::vector<std::vector<uint32_t>> rows;
    for (int j = 0; j < tube; ++j) {
        // The tube angle runs backwards so that the grid's winding faces out.
        const float v = -2.0f * kPi * static_cast<float>(j) / tube;
        std::vector<uint32_t> row;
        for (int i = 0; i < s.segments; ++i) {
            const Vec3 dir = Around(2.0f * kPi * static_cast<float>(i) / s.segments);
            const Vec3 n = dir * std::cos(v) + Vec3(0, std::sin(v), 0);
            // The ring radius reaches the middle of the tube and n leads from there to its
            // surface, so n is also the normal.
            row.push_back(b.Add(dir * s.radius + n * s.tubeRadius, n));
        }
        rows.push_back(std::move(row));
    }
    b.Grid(rows, true);
    return b.Finish(true);
}

// The classic heart curve, clockwise seen from the front, starting at the cleft.
Vec2 HeartCurve(float t) {
    const float sn = std::sin(t);
    return {16.0f * sn * sn * sn,
            13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t)};
}

// An outline inflated into a pillow: rings shrink towards a centre point while they rise to the
// front and back, like a squashed sphere whose equator is the heart.
MeshData Heart(const MeshShape& s) {
    const int columns = std::max(12, s.segments * 2);
    const int rows = std::max(4, s.segments / 2);
    std::vector<Vec2> outline;
    Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < columns; ++i) {
        outline.push_back(HeartCurve(2.0f * kPi * static_cast<float>(i) / columns));
        lo = glm::min(lo, outline.back());
        hi = glm::max(hi, outline.back());
    }
    const Vec2 mid = (lo + hi) * 0.5f;
    // Dividing by the extent of the sampled points, not of the exact curve, makes this outline
    // span the requested width and height at any segment count.
    for (Vec2& p : outline) p = (p - mid) / (hi - lo) * Vec2(s.size.x, s.size.y);
    // Centre of the inflation, low enough that every ray from it meets the outline once.
    const Vec2 centre = (Vec2(0.0f, -1.0f) - mid) / (hi - lo) * Vec2(s.size.x, s.size.y);
    const float depth = s.size.z * 0.5f;

    // Point i of the outline on row j. phi falls from +90 degrees at the front to -90 at the back:
    // its cosine draws the outline in to the centre and its sine sets z. With 12 rows, row 6 has
    // phi 0 and is the full outline. Adding columns before the remainder allows i = -1, which the
    // normals below ask for.
    auto at = [&](int i, int j) {
        const float phi = kPi * (0.5f - static_cast<float>(j) / rows);
        const Vec2 p = centre + (outline[static_cast<size_t>((i + columns) % columns)] - centre) * std::cos(phi);
        return Vec3(p.x, p.y, depth * std::sin(phi));
    };
    Builder b;
    std::vector<std::vector<uint32_t>> grid;
    for (int j = 0; j <= rows; ++j) {
        std::vector<uint32_t> row;
        if (j == 0 || j == rows) {
            const float z = j == 0 ? 1.0f : -1.0f;
            // All columns share one vertex here, so Grid drops the collapsed triangles. The normal
            // is given outright because neighbours along this row coincide and their difference
            // would be zero.
            row.assign(static_cast<size_t>(columns), b.Add({centre.x, centre.y, depth * z}, {0, 0, z}));
        } else {
            for (int i = 0; i < columns; ++i) {
                // Central differences along the row and across the rows approximate the surface
                // tangents. The outline runs clockwise and the rows go from front to back, so this
                // order of the cross product points outwards.
                const Vec3 n = glm::cross(at(i + 1, j) - at(i - 1, j), at(i, j + 1) - at(i, j - 1));
                row.push_back(b.Add(at(i, j), n));
            }
        }
        grid.push_back(std::move(row));
    }
    b.Grid(grid, false);
    return b.Finish(true);
}

MeshData SawBlade(const MeshShape& s) {
    Builder b;
    const float step = 2.0f * kPi / s.teeth;
    std::vector<Vec2> outline;
    for (int k = 0; k < s.teeth; ++k) {
        const float a = step * static_cast<float>(k);
        outline.emplace_back(std::cos(a) * s.radius, std::sin(a) * s.radius);
        // A long back slope and a short steep face: a blade that cuts one way.
        const float g = a + 0.8f * step;
        const float r = s.radius - s.toothDepth;
        outline.emplace_back(std::cos(g) * r, std::sin(g) * r);
    }
    const float hz = s.thickness * 0.5f;
    const size_t count = outline.size();
    for (float side : {1.0f, -1.0f}) {
        const Vec3 n{0, 0, side};
        const uint32_t centre = b.Add({0, 0, hz * side}, n);
        std::vector<uint32_t> ring;
        for (const Vec2& p : outline) ring.push_back(b.Add({p.x, p.y, hz * side}, n));
        for (size_t i = 0; i < count; ++i) {
            const uint32_t p = ring[i], q = ring[(i + 1) % count];
            if (side > 0) b.Tri(centre, p, q);
            else b.Tri(centre, q, p);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const Vec2 p = outline[i], q = outline[(i + 1) % count];
        // The outline runs counter-clockwise, so turning an edge a quarter turn clockwise points
        // away from the blade. Each edge gets four vertices of its own to keep the teeth
        // flat-shaded.
        const Vec3 n{q.y - p.y, p.x - q.x, 0};
        const uint32_t a = b.Add({p.x, p.y, hz}, n), bq = b.Add({q.x, q.y, hz}, n), c = b.Add({p.x, p.y, -hz}, n),
                       d = b.Add({q.x, q.y, -hz}, n);
        b.Tri(a, c, bq);
        b.Tri(bq, c, d);
    }
    return b.Finish(true);
}

}  // namespace

MeshShape MeshShape::Normalized() const {
    // Starting from a default shape is what resets the unused parameters: two boxes with different
    // `radius` or `segments` come out equal.
    MeshShape n;
    n.kind = kind;
    const int seg = std::clamp(segments, 3, 128);
    const float r = AtLeast(radius, kTiny);
    switch (kind) {
        case MeshKind::Box:
        case MeshKind::Plane: n.size = PositiveSize(size); break;
        case MeshKind::Sphere:
            n.radius = r;
            n.segments = seg;
            break;
        case MeshKind::Capsule:
            n.radius = r;
            // A capsule is never shorter than its two hemispheres: radius 1 and height 1 give
            // height 2.
            n.height = AtLeast(height, 2.0f * r);
            n.segments = std::max(seg, 4);
            break;
        case MeshKind::Cylinder:
        case MeshKind::Cone:
            n.radius = r;
            n.height = AtLeast(height, kTiny);
            n.segments = seg;
            break;
        case MeshKind::Torus:
            n.radius = r;
            // r is at least kTiny, so the clamp's limits stay in order, as std::clamp requires. A
            // tube no thicker than the ring radius does not cross the axis.
            n.tubeRadius = std::clamp(AtLeast(tubeRadius, kTiny), kTiny, r);
            n.segments = seg;
            break;
        case MeshKind::Heart:
            n.size = PositiveSize(size);
            n.segments = seg;
            break;
        case MeshKind::SawBlade:
            n.radius = r;
            n.teeth = std::clamp(teeth, 3, 256);
            // The gullets keep at least a tenth of the radius, so the outline stays clear of the
            // centre from which both faces are fanned.
            n.toothDepth = std::clamp(std::isfinite(toothDepth) ? toothDepth : 0.0f, 0.0f, 0.9f * r);
            n.thickness = AtLeast(thickness, kTiny);
            break;
    }
    return n;
}

ScaledShape SplitScale(const MeshShape& shape) {
    ScaledShape out;
    const MeshShape s = shape.Normalized();
    out.unit = s;
    // Sizes become a scale; ratios that change the outline (a capsule's length, a torus's tube,
    // a blade's teeth) stay in the shape, relative to a radius of 0.5.
    const float k = 0.5f / s.radius;
    switch (s.kind) {
        case MeshKind::Box:
        case MeshKind::Plane:
        case MeshKind::Heart:
            out.unit.size = Vec3(1.0f);
            out.scale = s.size;
            break;
        case MeshKind::Sphere:
            out.unit.radius = 0.5f;
            out.scale = Vec3(2.0f * s.radius);
            break;
        case MeshKind::Cylinder:
        case MeshKind::Cone:
            out.unit.radius = 0.5f;
            out.unit.height = 1.0f;
            out.scale = Vec3(2.0f * s.radius, s.height, 2.0f * s.radius);
            break;
        case MeshKind::Capsule:
        case MeshKind::Torus:
        case MeshKind::SawBlade:
            out.unit.radius = 0.5f;
            out.unit.height = s.height * k;
            out.unit.tubeRadius = s.tubeRadius * k;
            out.unit.toothDepth = s.toothDepth * k;
            out.unit.thickness = s.thickness * k;
            out.scale = Vec3(2.0f * s.radius);
            break;
    }
    // The shared branch above also scales parameters its kind does not use. In the capsule example
    // `tubeRadius` became 0.15 * 0.25 = 0.0375; normalizing puts it back to 0.15, without which
    // capsules of equal proportions would not compare equal.
    out.unit = out.unit.Normalized();
    return out;
}

MeshData BuildMesh(const MeshShape& shape) {
    const MeshShape s = shape.Normalized();
    switch (s.kind) {
        case MeshKind::Box: return Box(s);
        case MeshKind::Sphere: return Sphere(s);
        case MeshKind::Capsule: return Capsule(s);
        case MeshKind::Cylinder: return Cylinder(s);
        case MeshKind::Cone: return Cone(s);
        case MeshKind::Torus: return Torus(s);
        case MeshKind::Heart: return Heart(s);
        case MeshKind::SawBlade: return SawBlade(s);
        case MeshKind::Plane: return Plane(s);
    }
    // Reached only by a value outside the enumeration, for which Normalized leaves the default
    // size: a unit box.
    return Box(s);
}

std::vector<Vec3> WeldedNormals(const MeshData& mesh) {
    const size_t n = mesh.positions.size();
    // Points within a few millionths of the mesh's size are one place: corners built along
    // different faces differ in their last bits at most.
    const float extent = std::max(glm::length(mesh.boundsMax - mesh.boundsMin), kTiny);
    const float cell = extent * 4e-6f;
    const auto key = [](int64_t x, int64_t y, int64_t z) {
        // Packs the low 21 bits of each cell coordinate into 63 bits. A mesh spans at most about
        // 250,000 cells, well below the 2,097,152 that 21 bits tell apart; the distance test below
        // decides in any case.
        return ((x & 0x1FFFFF) << 42) | ((y & 0x1FFFFF) << 21) | (z & 0x1FFFFF);
    };
    std::unordered_map<int64_t, std::vector<uint32_t>> cells;  // places whose first vertex is in the cell
    std::vector<uint32_t> place(n);
    std::vector<Vec3> firstAt;
    std::vector<std::vector<Vec3>> normalsAt;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh.positions[i];
        const auto cx = static_cast<int64_t>(std::floor(p.x / cell)), cy = static_cast<int64_t>(std::floor(p.y / cell)),
                   cz = static_cast<int64_t>(std::floor(p.z / cell));
        int found = -1;
        // Two points closer than one cell can still fall on either side of a cell border, so the
        // neighbouring cells are searched as well, 27 in all.
        for (int64_t dx = -1; dx <= 1 && found < 0; ++dx)
            for (int64_t dy = -1; dy <= 1 && found < 0; ++dy)
                for (int64_t dz = -1; dz <= 1 && found < 0; ++dz) {
                    const auto it = cells.find(key(cx + dx, cy + dy, cz + dz));
                    if (it == cells.end()) continue;
                    for (uint32_t q : it->second)
                        if (glm::distance(firstAt[q], p) <= cell) {
                            found = static_cast<int>(q);
                            break;
                        }
                }
        if (found < 0) {
            found = static_cast<int>(firstAt.size());
            firstAt.push_back(p);
            normalsAt.emplace_back();
            cells[key(cx, cy, cz)].push_back(static_cast<uint32_t>(found));
        }
        place[i] = static_cast<uint32_t>(found);
        // Distinct directions only, so a face split into many vertices does not outweigh its neighbours.
        std::vector<Vec3>& normals = normalsAt[static_cast<size_t>(found)];
        const Vec3 normal = mesh.normals[i];
        // A dot product of 0.9999 is an angle of about 0.8 degrees. The list starts empty, so the
        // first vertex at a place always adds its normal and `front()` below has something to
        // return.
        if (std::none_of(normals.begin(), normals.end(), [&](Vec3 m) { return glm::dot(m, normal) > 0.9999f; }))
            normals.push_back(normal);
    }
    std::vector<Vec3> sums(firstAt.size());
    for (size_t k = 0; k < sums.size(); ++k) {
        Vec3 sum(0.0f);
        for (const Vec3& m : normalsAt[k]) sum += m;
        // At a box corner the three face normals add up to (1, 1, 1), which becomes about 0.577 on
        // each axis. Opposite normals can cancel out; the first one then stands in.
        sums[k] = SafeNormalize(sum, normalsAt[k].front());
    }
    std::vector<Vec3> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = sums[place[i]];
    return out;
}

const MeshData& MeshCache::Get(const MeshShape& shape, size_t* slot) {
    const MeshShape key = shape.Normalized();
    // Few distinct shapes live in a level, so a scan beats hashing a struct of floats.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].shape == key) {
            if (slot) *slot = i;
            return *entries_[i].mesh;
        }
    // The mesh sits behind a pointer, so growing the vector moves only the pointer and references
    // handed out earlier stay valid. Entries are appended, which keeps earlier slots unchanged.
    entries_.push_back({key, std::make_unique<MeshData>(BuildMesh(key))});
    if (slot) *slot = entries_.size() - 1;
    return *entries_.back().mesh;
}

}  // namespace host
