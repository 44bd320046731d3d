// The closed-form overlap tests agree with a general convex distance search (Bullet's GJK and
// EPA) on random placements of every pair of shapes, and count surfaces in contact.

#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>

#include "host/physics/Overlap.h"

namespace {

using host::ColliderShape;
using host::PlacedShape;
using host::Quat;
using host::Vec3;

// What dims holds depends on kind: half extents for a box, the radius in x for a sphere, and for a
// capsule the radius in x, half the length of its core segment in y and its axis in z, where 1
// means along y.
struct Placement {
    ColliderShape kind;
    Vec3 dims;
    Vec3 center;
    Quat rotation;
};

std::unique_ptr<btConvexShape> BulletShape(const Placement& p) {
    switch (p.kind) {
        case ColliderShape::Box: {
            auto box = std::make_unique<btBoxShape>(btVector3(p.dims.x, p.dims.y, p.dims.z));
            // The pair detector inflates a shape by its margin, which would round the box's
            // corners and edges, so a zero margin keeps the reference box sharp.
            box->setMargin(0.0f);
            return box;
        }
        case ColliderShape::Sphere: return std::make_unique<btSphereShape>(p.dims.x);
        // Bullet takes the full distance between the centres of the two caps, hence the doubling:
        // dims.y of 0.3 gives a core of 0.6, with a radius added at each end.
        case ColliderShape::Capsule: return std::make_unique<btCapsuleShape>(p.dims.x, 2.0f * p.dims.y);
    }
    return nullptr;
}

// Signed distance between the two volumes as the convex search finds it (negative: depth).
float ReferenceDistance(const Placement& x, const Placement& y) {
    // The detector keeps plain pointers to the shapes, so both must live until the search is done.
    auto sx = BulletShape(x), sy = BulletShape(y);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(sx.get(), sy.get(), &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    auto pose = [](const Placement& p) {
        // Bullet's quaternion takes w last, while the Quat constructor used in this file takes it
        // first.
        return btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                           btVector3(p.center.x, p.center.y, p.center.z));
    };
    input.m_transformA = pose(x);
    input.m_transformB = pose(y);
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    // A search that yields no result counts as far apart, so the caller expects no overlap for it.
    return result.m_hasResult ? result.m_distance : 1e9f;
}

PlacedShape Place(const Placement& p) { return host::PlaceShape(p.kind, p.dims, p.center, p.rotation); }

// Draws random pairs for all nine ordered combinations of kinds, so mixed pairs such as box and
// sphere are tried in both argument orders. The sign of the reference distance is the expected
// answer, and the fixed seed lets a failing case number be reproduced with the same build.
TEST(OverlapTest, AgreesWithAConvexDistanceSearchAwayFromContact) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> size(0.05f, 0.6f), offset(-1.0f, 1.0f), angle(-3.14159f, 3.14159f);
    auto random = [&](ColliderShape kind) {
        // Sizes of at most 0.6 and centres within 1 of the origin on each axis keep the pairs
        // close enough that both outcomes turn up often.
        Placement p{kind, Vec3(size(rng), size(rng), size(rng)), Vec3(offset(rng), offset(rng), offset(rng)),
                    glm::normalize(Quat(Vec3(angle(rng), angle(rng), angle(rng))))};
        if (kind == ColliderShape::Capsule) p.dims.z = 1.0f;  // along y, as the reference capsule
        return p;
    };
    const ColliderShape kinds[] = {ColliderShape::Box, ColliderShape::Sphere, ColliderShape::Capsule};
    for (ColliderShape a : kinds)
        for (ColliderShape b : kinds) {
            int touching = 0, apart = 0;
            for (int i = 0; i < 3000; ++i) {
                const Placement x = random(a), y = random(b);
                const float distance = ReferenceDistance(x, y);
                if (std::abs(distance) < 1e-3f) continue;  // where the search itself is unsure
                const bool overlap = host::ShapesOverlap(Place(x), Place(y));
                ASSERT_EQ(overlap, distance < 0.0f) << "kinds " << static_cast<int>(a) << "," << static_cast<int>(b)
                                                    << " case " << i << " distance " << distance;
                (overlap ? touching : apart) += 1;
                // Bounds never miss a pair that touches.
                if (overlap) {
                    ASSERT_TRUE(host::BoundsOverlap(Place(x), Place(y)));
                }
            }
            // Agreement alone would mean little if nearly all pairs fell on one side, so at least
            // 301 of the 3000 draws must land on each.
            EXPECT_GT(touching, 300);
            EXPECT_GT(apart, 300);
        }
}

TEST(OverlapTest, SurfacesInContactCount) {
    const Quat none(1.0f, 0.0f, 0.0f, 0.0f);
    const Quat quarterZ = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
    // These are half extents, so the top face lies at y = 0.5 and the sides at x and z = ±2.
    const Placement floor{ColliderShape::Box, Vec3(2.0f, 0.5f, 2.0f), Vec3(0.0f), none};
    struct Case {
        const char* what;
        Placement other;
        bool overlap;
    };
    // Heights are chosen around the top face: a sphere of radius 0.25 at y = 0.75 reaches exactly
    // 0.5 and touches, while 0.7501 leaves a gap of 0.0001. The capsule beyond the corner has its
    // lower core end 0.1 away on every axis, about 0.173 in all, which exceeds its radius of 0.1
    // although no single axis shows a clear gap. The turned box reaches 0.707 from its centre, to
    // x = 1.893, where unturned it would stop at 2.1.
    const Case cases[] = {
        {"sphere resting on the top face", {ColliderShape::Sphere, Vec3(0.25f, 0, 0), Vec3(0.3f, 0.75f, 0), none}, true},
        {"sphere just above", {ColliderShape::Sphere, Vec3(0.25f, 0, 0), Vec3(0.3f, 0.7501f, 0), none}, false},
        {"upright capsule standing on it", {ColliderShape::Capsule, Vec3(0.25f, 0.25f, 1), Vec3(0, 1.0f, 0), none}, true},
        {"lying capsule on it", {ColliderShape::Capsule, Vec3(0.25f, 0.5f, 1), Vec3(0, 0.75f, 0), quarterZ}, true},
        {"lying capsule just above", {ColliderShape::Capsule, Vec3(0.25f, 0.5f, 1), Vec3(0, 0.7501f, 0), quarterZ}, false},
        {"capsule beyond a corner", {ColliderShape::Capsule, Vec3(0.1f, 0.3f, 1), Vec3(2.1f, 0.9f, 2.1f), none}, false},
        {"box on the top face", {ColliderShape::Box, Vec3(0.5f), Vec3(1.0f, 1.0f, -1.0f), none}, true},
        {"box beside an edge", {ColliderShape::Box, Vec3(0.5f), Vec3(2.5001f, 0.0f, 0.0f), none}, false},
        {"turned box reaching past an edge", {ColliderShape::Box, Vec3(0.5f), Vec3(2.6f, 0.0f, 0.0f),
                                              glm::angleAxis(glm::radians(45.0f), Vec3(0, 0, 1))}, true},
    };
    for (const Case& c : cases) {
        // Both orders are checked because each mixed pair must give the same answer whichever
        // shape comes first.
        EXPECT_EQ(host::ShapesOverlap(Place(floor), Place(c.other)), c.overlap) << c.what;
        EXPECT_EQ(host::ShapesOverlap(Place(c.other), Place(floor)), c.overlap) << c.what << " (swapped)";
    }
}

TEST(OverlapTest, SegmentDistancesHandleDegenerateAndParallelSegments) {
    const Vec3 o(0.0f);
    // The results are squared distances. Two segments shrunk to points give 3² + 4² = 25, and the
    // parallel pair side by side gives 2² = 4. The parallel pair with no shared stretch is nearest
    // at its ends, (1, 0) and (2, 1), giving 2, and the crossing pair is 1 apart along z.
    EXPECT_FLOAT_EQ(host::SegmentSegmentDistanceSquared(o, o, Vec3(3, 4, 0), Vec3(3, 4, 0)), 25.0f);
    EXPECT_FLOAT_EQ(host::SegmentSegmentDistanceSquared(o, Vec3(1, 0, 0), Vec3(0, 2, 0), Vec3(1, 2, 0)), 4.0f);
    EXPECT_FLOAT_EQ(host::SegmentSegmentDistanceSquared(o, Vec3(1, 0, 0), Vec3(2, 1, 0), Vec3(3, 1, 0)), 2.0f);
    EXPECT_FLOAT_EQ(host::SegmentSegmentDistanceSquared(Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(0, -1, 1), Vec3(0, 1, 1)), 1.0f);
    const PlacedShape box = host::PlaceShape(ColliderShape::Box, Vec3(1.0f), o, Quat(1, 0, 0, 0));
    // The box spans -1 to 1 on each axis: a segment through it gives 0 though both ends lie
    // outside, the point off its edge gives 1 + 1 = 2, and the segment passing at x = 3 is nearest
    // along its middle, 2² = 4.
    EXPECT_FLOAT_EQ(host::SegmentBoxDistanceSquared(Vec3(-5, 0, 0), Vec3(5, 0, 0), box), 0.0f);
    EXPECT_FLOAT_EQ(host::SegmentBoxDistanceSquared(Vec3(2, 2, 0), Vec3(2, 2, 0), box), 2.0f);
    EXPECT_FLOAT_EQ(host::SegmentBoxDistanceSquared(Vec3(3, -5, 0), Vec3(3, 5, 0), box), 4.0f);

    // A point against a turned box: nothing inside, the nearest face or edge outside, agreeing
    // with a segment too short to matter.
    const PlacedShape turned = host::PlaceShape(ColliderShape::Box, Vec3(1.0f, 2.0f, 0.5f), Vec3(1, 0, 0),
                                                glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
    struct Case {
        Vec3 point;
        float distanceSquared;
    };
    // The quarter turn swaps the x and y half extents, so the box spans x from -1 to 3, y from -1
    // to 1 and z from -0.5 to 0.5. The point (-2, 2, 0) is thus 1 out on both x and y, giving 2.
    for (const Case& c : {Case{Vec3(1.5f, 0.5f, 0.2f), 0.0f}, Case{Vec3(4, 0, 0), 1.0f},
                          Case{Vec3(1, 0, 1.5f), 1.0f}, Case{Vec3(-2, 2, 0), 2.0f}}) {
        SCOPED_TRACE(c.distanceSquared);
        EXPECT_NEAR(host::SegmentBoxDistanceSquared(c.point, c.point, turned), c.distanceSquared, 1e-5f);
        // Even at x = 4, where neighbouring floats are about 4.8e-7 apart, adding 1e-6 moves the
        // end, so the segment keeps a nonzero length.
        EXPECT_NEAR(host::SegmentBoxDistanceSquared(c.point, c.point + Vec3(1e-6f, 0, 0), turned), c.distanceSquared,
                    1e-4f);
    }
}

}  // namespace
