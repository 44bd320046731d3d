/*
 * Decides whether two placed volumes touch. PlaceShape first turns dimensions and a pose into
 * world-space data: axes and half extents for a box, a centre segment and radius for the round
 * kinds, and bounds for both. ShapesOverlap then picks a test by kind: round volumes compare a
 * squared distance between segments, or from segment to box, with the squared radii, and two boxes
 * go through the axis test. Nothing is kept between calls, and no square root is taken.
 */
#include "host/physics/Overlap.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

bool IsRound(const PlacedShape& s) { return s.kind != ColliderShape::Box; }

float PointSegmentDistanceSquared(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The projection of p is clamped to the segment, and a zero-length one uses a itself instead
    // of dividing by zero. For a = (0,0,0), b = (2,0,0), p = (5,1,0), t is 10 / 4 clamped to 1,
    // and the result is 9 + 1 = 10.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec3 d = p - (a + t * ab);
    return glm::dot(d, d);
}

// Separating-axis test of two boxes over their 15 candidate axes. A small allowance on the
// rotation terms keeps near-parallel edges (whose cross product vanishes) from splitting boxes
// that overlap.
bool BoxesOverlap(const PlacedShape& x, const PlacedShape& y) {
    constexpr float kParallel = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(x.axes[i], y.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kParallel;
        }
    const Vec3 d = y.center - x.center;
    // The centre offset in x's own frame, so the tests below need only r and the half extents.
    const float t[3] = {glm::dot(d, x.axes[0]), glm::dot(d, x.axes[1]), glm::dot(d, x.axes[2])};
    const Vec3& a = x.halfExtents;
    const Vec3& b = y.halfExtents;
    for (int i = 0; i < 3; ++i) {
        // rb is half the length of y's shadow on x's axis i. The strict comparison lets boxes
        // whose faces just meet count as overlapping.
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (std::abs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        // The same test on y's axes: column j of r turns the offset from x's frame onto y's axis
        // j.
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis here is x's axis i crossed with y's axis j. It is square to both, so those
            // two extents drop out and the other two of each box remain. It is not normalised,
            // which is fine because both sides of the comparison scale with its length.
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Column `axis` of glm::mat3_cast(q), worked out as it works it out.
Vec3 RotatedAxis(Quat q, int axis) {
    // These formulas give a unit vector only for a unit quaternion.
    switch (axis) {
        case 0: return Vec3(1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y));
        case 1: return Vec3(2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z), 2.0f * (q.y * q.z + q.w * q.x));
        default: return Vec3(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    }
}

}  // namespace

PlacedShape PlaceShape(ColliderShape kind, Vec3 dims, Vec3 center, Quat rotation) {
    PlacedShape s;
    PlaceShape(s, kind, dims, center, rotation);
    return s;
}

void PlaceShape(PlacedShape& s, ColliderShape kind, Vec3 dims, Vec3 center, Quat rotation) {
    s.kind = kind;
    s.center = center;
    if (kind == ColliderShape::Box) {
        s.axes = glm::mat3_cast(rotation);
        s.halfExtents = dims;
        // Half the size of the world-aligned bounds. Half extents (2,1,1) turned 90 degrees about
        // z give a reach of (1,2,1).
        const Vec3 reach = glm::abs(s.axes[0]) * dims.x + glm::abs(s.axes[1]) * dims.y + glm::abs(s.axes[2]) * dims.z;
        s.lower = center - reach;
        s.upper = center + reach;
        return;
    }
    s.radius = dims.x;
    Vec3 half(0.0f);
    // dims.z carries the axis number as a float. A sphere keeps half at zero, so both segment ends
    // are exactly equal, which ShapesOverlap checks to choose its cheaper tests.
    if (kind == ColliderShape::Capsule) half = RotatedAxis(rotation, std::clamp(static_cast<int>(dims.z), 0, 2)) * dims.y;
    s.segmentA = center - half;
    s.segmentB = center + half;
    s.lower = glm::min(s.segmentA, s.segmentB) - Vec3(s.radius);
    s.upper = glm::max(s.segmentA, s.segmentB) + Vec3(s.radius);
}

// Closest points of two segments, clamped to both (the usual parametric solution).
float SegmentSegmentDistanceSquared(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1) {
    constexpr float kTiny = 1e-12f;
    const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        // both points
    } else if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // denom shrinks to zero as the segments become parallel, so it is measured against a *
            // e rather than a fixed length. For parallel segments s may start anywhere; 0 is taken
            // and the steps below settle the rest.
            s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped, the earlier s no longer fits it and is worked out again for that
            // end of the second segment.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vec3 gap = (p0 + s * d1) - (q0 + t * d2);
    return glm::dot(gap, gap);
}

// The squared distance from a point of the segment to the box is convex along the segment and
// quadratic between the parameters where the point crosses a face plane; the least of the
// pieces' minima is the exact answer.
float SegmentBoxDistanceSquared(Vec3 a, Vec3 b, const PlacedShape& box) {
    const Vec3 rel = a - box.center;
    const Vec3 span = b - a;
    Vec3 p, d;
    // From here on the work is in the box's frame, where the box spans -h to h on each axis.
    for (int i = 0; i < 3; ++i) p[i] = glm::dot(rel, box.axes[i]);
    const Vec3& h = box.halfExtents;
    if (a == b) {
        // A point (a sphere's centre): the one piece, at t = 0, of the walk below.
        float dist = 0.0f;
        for (int i = 0; i < 3; ++i) {
            if (p[i] > h[i] || p[i] < -h[i]) {
                const float g = p[i] - (p[i] > h[i] ? h[i] : -h[i]);
                dist += g * g;
            }
        }
        return dist;
    }
    for (int i = 0; i < 3; ++i) d[i] = glm::dot(span, box.axes[i]);
    // Room for both ends plus two face crossings on each of three axes.
    float cuts[8];
    int count = 0;
    cuts[count++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // No movement along this axis means no crossing, and dividing by d[i] would fail.
        if (d[i] == 0.0f) continue;
        for (const float plane : {-h[i], h[i]}) {
            const float t = (plane - p[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[count++] = t;
        }
    }
    cuts[count++] = 1.0f;
    std::sort(cuts, cuts + count);

    float best = INFINITY;
    for (int k = 0; k + 1 < count; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        // The midpoint tells which faces the piece lies beyond; at a cut the point sits on a face
        // and the answer would be unclear.
        const float mid = 0.5f * (t0 + t1);
        // Within the piece each axis is either inside its slab or beyond one face throughout.
        float qa = 0.0f, qb = 0.0f;
        Vec3 face(0.0f);
        bool outside[3] = {false, false, false};
        for (int i = 0; i < 3; ++i) {
            const float x = p[i] + mid * d[i];
            if (x > h[i] || x < -h[i]) {
                outside[i] = true;
                face[i] = x > h[i] ? h[i] : -h[i];
                const float off = p[i] - face[i];
                qa += d[i] * d[i];
                qb += d[i] * off;
            }
        }
        // Over the piece the squared distance is qa * t^2 + 2 * qb * t plus a constant, lowest at
        // -qb / qa. With qa at zero it does not change, so any t serves. With h = (1,1,1) and a
        // segment from (-3,2,0) to (3,2,0) in the box's frame, the middle piece has only y
        // outside, so qa is 0 and the distance is 1.
        const float t = qa > 0.0f ? std::clamp(-qb / qa, t0, t1) : t0;
        float dist = 0.0f;
        for (int i = 0; i < 3; ++i) {
            if (!outside[i]) continue;
            const float g = p[i] + t * d[i] - face[i];
            dist += g * g;
        }
        best = std::min(best, dist);
        if (best == 0.0f) break;
    }
    return best;
}

bool ShapesOverlap(const PlacedShape& x, const PlacedShape& y) {
    if (IsRound(x) && IsRound(y)) {
        // Squaring both sides relies on radii that are not negative. Radii 0.5 and 1 with centres
        // 1.5 apart compare 2.25 with 2.25 and count as touching.
        const float reach = x.radius + y.radius;
        if (x.segmentA == x.segmentB && y.segmentA == y.segmentB) {
            const Vec3 gap = x.segmentA - y.segmentA;
            return glm::dot(gap, gap) <= reach * reach;
        }
        if (y.segmentA == y.segmentB)
            return PointSegmentDistanceSquared(y.segmentA, x.segmentA, x.segmentB) <= reach * reach;
        if (x.segmentA == x.segmentB)
            return PointSegmentDistanceSquared(x.segmentA, y.segmentA, y.segmentB) <= reach * reach;
        return SegmentSegmentDistanceSquared(x.segmentA, x.segmentB, y.segmentA, y.segmentB) <= reach * reach;
    }
    // The distance is zero inside the box, so a round volume wholly within it overlaps too.
    if (IsRound(x)) return SegmentBoxDistanceSquared(x.segmentA, x.segmentB, y) <= x.radius * x.radius;
    if (IsRound(y)) return SegmentBoxDistanceSquared(y.segmentA, y.segmentB, x) <= y.radius * y.radius;
    return BoxesOverlap(x, y);
}

}  // namespace host
