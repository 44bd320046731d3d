// Primitive meshes: sound index data, unit normals that agree with the winding, closed surfaces that
// face outward and enclose the volume of the shape they stand for, exact bounds, and the cache.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "host/render/Mesh.h"

namespace {

using host::MeshKind;
using host::MeshShape;
using host::Vec3;

constexpr float kPi = 3.14159265f;

MeshShape Shape(MeshKind kind) {
    MeshShape s;
    s.kind = kind;
    s.segments = 48;
    return s;
}

struct Case {
    const char* name;
    MeshShape shape;
    Vec3 min, max;
    float volume;     // 0: not a closed shape with a known volume
    float tolerance;  // relative, for the volume
};

std::vector<Case> Cases() {
    MeshShape box = Shape(MeshKind::Box);
    box.size = {1, 2, 3};
    MeshShape sphere = Shape(MeshKind::Sphere);
    MeshShape capsule = Shape(MeshKind::Capsule);
    capsule.height = 2.0f;
    MeshShape cylinder = Shape(MeshKind::Cylinder);
    MeshShape cone = Shape(MeshKind::Cone);
    MeshShape torus = Shape(MeshKind::Torus);
    MeshShape heart = Shape(MeshKind::Heart);
    heart.size = {1.0f, 0.9f, 0.4f};
    MeshShape saw = Shape(MeshKind::SawBlade);
    MeshShape plane = Shape(MeshKind::Plane);
    plane.size = {4, 1, 2};
    const float r = 0.5f;
    return {
        {"box", box, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}, 6.0f, 1e-5f},
        {"sphere", sphere, Vec3(-r), Vec3(r), 4.0f / 3.0f * kPi * r * r * r, 0.02f},
        {"capsule", capsule, {-r, -1, -r}, {r, 1, r}, kPi * r * r * 1.0f + 4.0f / 3.0f * kPi * r * r * r, 0.02f},
        {"cylinder", cylinder, {-r, -0.5f, -r}, {r, 0.5f, r}, kPi * r * r, 0.01f},
        {"cone", cone, {-r, -0.5f, -r}, {r, 0.5f, r}, kPi * r * r / 3.0f, 0.01f},
        {"torus", torus, {-0.65f, -0.15f, -0.65f}, {0.65f, 0.15f, 0.65f}, 2 * kPi * kPi * 0.5f * 0.15f * 0.15f, 0.02f},
        {"heart", heart, {-0.5f, -0.45f, -0.2f}, {0.5f, 0.45f, 0.2f}, 0.0f, 0.0f},
        {"saw blade", saw, {-r, -r, -0.025f}, {r, r, 0.025f}, 0.0f, 0.0f},
        {"plane", plane, {-2, 0, -1}, {2, 0, 1}, 0.0f, 0.0f},
    };
}

void ExpectNear(Vec3 a, Vec3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Signed volume by the divergence theorem: positive when the triangles face outward.
float SignedVolume(const host::MeshData& m) {
    double v = 0.0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        v += static_cast<double>(glm::dot(a, glm::cross(b, c))) / 6.0;
    }
    return static_cast<float>(v);
}

TEST(MeshTest, EveryPrimitiveIsSoundAndFacesOutward) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const host::MeshData m = host::BuildMesh(c.shape);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.positions.size(), m.normals.size());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
        for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);

        // The winding agrees with the vertex normals, so lighting and culling see the same side.
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
            const Vec3 face = glm::cross(m.positions[ib] - m.positions[ia], m.positions[ic] - m.positions[ia]);
            ASSERT_GT(glm::length(face), 0.0f) << "flat triangle " << t / 3;
            for (uint32_t i : {ia, ib, ic}) ASSERT_GT(glm::dot(face, m.normals[i]), 0.0f) << "triangle " << t / 3;
        }

        ExpectNear(m.boundsMin, c.min, 1e-4f);
        ExpectNear(m.boundsMax, c.max, 1e-4f);
        if (c.volume > 0.0f) {
            EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * c.tolerance);
        }
    }
}

TEST(MeshTest, ClosedPrimitivesHaveNoHoles) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const host::MeshData m = host::BuildMesh(c.shape);
        EXPECT_EQ(m.closed, c.shape.kind != MeshKind::Plane);
        if (!m.closed) continue;
        // Vertices split for sharp normals share one welded position.
        std::map<std::tuple<long, long, long>, int> welded;
        std::vector<int> id;
        for (const Vec3& p : m.positions) {
            auto key = std::make_tuple(std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f));
            id.push_back(welded.emplace(key, static_cast<int>(welded.size())).first->second);
        }
        // A closed, consistently wound surface uses every directed edge once and its reverse once.
        std::map<std::pair<int, int>, int> edges;
        for (size_t t = 0; t < m.indices.size(); t += 3)
            for (int k = 0; k < 3; ++k)
                ++edges[{id[m.indices[t + k]], id[m.indices[t + (k + 1) % 3]]}];
        for (const auto& [edge, count] : edges) {
            ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
            ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "open edge " << edge.first << "-" << edge.second;
        }
        EXPECT_GT(SignedVolume(m), 0.0f);
    }
}

TEST(MeshTest, SawBladeAndHeartKeepTheirOutline) {
    MeshShape saw = Shape(MeshKind::SawBlade);
    saw.teeth = 12;
    saw.toothDepth = 0.1f;
    const host::MeshData blade = host::BuildMesh(saw);
    // Tips reach the radius, gullets sit a tooth deep, nothing lies in between on the rim.
    int tips = 0;
    for (const Vec3& p : blade.positions) {
        const float r = std::hypot(p.x, p.y);
        if (r < 1e-6f) continue;
        EXPECT_TRUE(std::fabs(r - 0.5f) < 1e-4f || std::fabs(r - 0.4f) < 1e-4f) << r;
        if (std::fabs(r - 0.5f) < 1e-4f && p.z > 0 && blade.normals[&p - blade.positions.data()].z > 0.5f) ++tips;
    }
    EXPECT_EQ(tips, 12);
    const float plain = kPi * 0.5f * 0.5f * saw.thickness, gulletDisc = kPi * 0.4f * 0.4f * saw.thickness;
    EXPECT_LT(SignedVolume(blade), plain);
    EXPECT_GT(SignedVolume(blade), gulletDisc);

    // The heart's cleft dips below its lobes on the front face's outline.
    MeshShape heart = Shape(MeshKind::Heart);
    const host::MeshData h = host::BuildMesh(heart);
    float cleftTop = -1.0f, lobeTop = -1.0f;
    for (const Vec3& p : h.positions) {
        if (std::fabs(p.z) > 1e-4f) continue;  // the outline ring
        if (std::fabs(p.x) < 1e-3f && p.y > 0) cleftTop = std::max(cleftTop, p.y);
        lobeTop = std::max(lobeTop, p.y);
    }
    EXPECT_GT(cleftTop, 0.0f);
    EXPECT_LT(cleftTop, lobeTop - 0.1f);
}

TEST(MeshTest, ShapesNormalizeToBuildableValues) {
    MeshShape s = Shape(MeshKind::Sphere);
    MeshShape other = s;
    other.teeth = 3;
    other.size = {9, 9, 9};
    EXPECT_EQ(s.Normalized(), other.Normalized());  // unused parameters do not count

    MeshShape capsule = Shape(MeshKind::Capsule);
    capsule.radius = 0.5f;
    capsule.height = 0.2f;
    EXPECT_FLOAT_EQ(capsule.Normalized().height, 1.0f);  // never shorter than its two caps
    const host::MeshData m = host::BuildMesh(capsule);
    ExpectNear(m.boundsMax, Vec3(0.5f), 1e-4f);

    MeshShape bad = Shape(MeshKind::Torus);
    bad.segments = -5;
    bad.radius = std::nanf("");
    bad.tubeRadius = 10.0f;
    const MeshShape n = bad.Normalized();
    EXPECT_GE(n.segments, 3);
    EXPECT_GT(n.radius, 0.0f);
    EXPECT_LE(n.tubeRadius, n.radius);
    EXPECT_FALSE(host::BuildMesh(bad).indices.empty());
}

TEST(MeshTest, SizesSplitIntoAScaledSharedMesh) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        MeshShape sized = c.shape;
        sized.size *= Vec3(1.5f, 0.5f, 2.0f);
        sized.radius = 0.8f;
        sized.height = 2.5f;
        sized.tubeRadius = 0.2f;
        const host::ScaledShape split = host::SplitScale(sized);
        const host::MeshData direct = host::BuildMesh(sized), unit = host::BuildMesh(split.unit);
        ASSERT_EQ(direct.positions.size(), unit.positions.size());
        for (size_t i = 0; i < direct.positions.size(); ++i)
            ASSERT_LT(glm::length(unit.positions[i] * split.scale - direct.positions[i]), 1e-4f) << i;
        // Another size of the same kind shares the unit mesh.
        MeshShape other = sized;
        other.size *= 3.0f;
        other.radius *= 3.0f;
        other.height *= 3.0f;
        other.tubeRadius *= 3.0f;
        other.toothDepth *= 3.0f;
        other.thickness *= 3.0f;
        EXPECT_EQ(host::SplitScale(other).unit, split.unit);
    }
}

TEST(MeshTest, CacheBuildsEachShapeOnce) {
    host::MeshCache cache;
    size_t a = 99, b = 99, c = 99;
    MeshShape box = Shape(MeshKind::Box);
    const host::MeshData& first = cache.Get(box, &a);
    MeshShape same = box;
    same.radius = 7.0f;  // a box has no radius
    const host::MeshData& again = cache.Get(same, &b);
    MeshShape bigger = box;
    bigger.size = {2, 2, 2};
    cache.Get(bigger, &c);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(cache.Size(), 2u);
}

// Welded normals keep an outline's pushed-out surface closed: one unit direction per place, on the
// outer side of every face that meets there.
TEST(MeshTest, WeldedNormalsAgreeAtEveryPlaceAndPointOut) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const host::MeshData mesh = host::BuildMesh(c.shape);
        const std::vector<Vec3> welded = host::WeldedNormals(mesh);
        ASSERT_EQ(welded.size(), mesh.positions.size());
        std::map<std::tuple<float, float, float>, Vec3> byPlace;
        for (size_t i = 0; i < welded.size(); ++i) {
            EXPECT_NEAR(glm::length(welded[i]), 1.0f, 1e-4f);
            EXPECT_GT(glm::dot(welded[i], mesh.normals[i]), 0.0f) << "vertex " << i;
            const Vec3 p = mesh.positions[i];
            const auto [it, fresh] = byPlace.emplace(std::tuple{p.x, p.y, p.z}, welded[i]);
            if (!fresh) {
                EXPECT_GT(glm::dot(it->second, welded[i]), 0.9999f) << "vertex " << i;
            }
        }
    }
    // A box's corners point along its diagonals; a sphere keeps its own normals, seam included.
    const host::MeshData box = host::BuildMesh(Shape(MeshKind::Box));
    for (const Vec3& n : host::WeldedNormals(box))
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(n[k]), 1.0f / std::sqrt(3.0f), 1e-5f);
    const host::MeshData sphere = host::BuildMesh(Shape(MeshKind::Sphere));
    const std::vector<Vec3> round = host::WeldedNormals(sphere);
    for (size_t i = 0; i < round.size(); ++i) EXPECT_GT(glm::dot(round[i], sphere.normals[i]), 0.9999f);
}

}  // namespace
