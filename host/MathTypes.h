#pragma once
// Value types shared by every subsystem. Euler angles are in degrees and follow one convention
// throughout: a rotation (x, y, z) turns about z first, then x, then y (yaw last), all about the
// parent's axes, i.e. q = qy * qx * qz.

#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace host {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA with float channels 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

// Whether two values hold the same bits: a NaN matches itself and -0 differs from 0, so a value
// cached from one never stands for a value that might work out otherwise.
template <typename V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// Products with the same bits as glm's operators (the same operations in the same order, four
// lanes at a time), for the per-frame transform chain, which the compiler leaves scalar otherwise.
namespace lanes {
typedef float F4 __attribute__((vector_size(16)));
inline F4 Load(const Vec4& v) {
    F4 l;
    std::memcpy(&l, &v, sizeof l);
    return l;
}
inline Vec4 Store(F4 l) {
    Vec4 v;
    std::memcpy(&v, &l, sizeof v);
    return v;
}
inline F4 Splat(float f) { return F4{f, f, f, f}; }
// Lane k of `v` in every lane. Shuffled as integers, which copies the lanes in one instruction
// where a float shuffle takes a copy and a shuffle, or a scalar load and a shuffle per lane.
template <int k>
inline F4 SplatLane(F4 v) {
    typedef int I4 __attribute__((vector_size(16)));
    const I4 bits = reinterpret_cast<I4>(v);
    return reinterpret_cast<F4>(__builtin_shufflevector(bits, bits, k, k, k, k));
}
}  // namespace lanes

// a * b.
inline Mat4 Product(const Mat4& a, const Mat4& b) {
    using namespace lanes;
    const F4 a0 = Load(a[0]), a1 = Load(a[1]), a2 = Load(a[2]), a3 = Load(a[3]);
    Mat4 out;
    for (int j = 0; j < 4; ++j) {
        const F4 c = Load(b[j]);
        out[j] = Store(a0 * SplatLane<0>(c) + a1 * SplatLane<1>(c) + a2 * SplatLane<2>(c) + a3 * SplatLane<3>(c));
    }
    return out;
}
// m * v (glm sums the four columns pairwise).
inline Vec4 Product(const Mat4& m, const Vec4& v) {
    using namespace lanes;
    return Store((Load(m[0]) * Splat(v[0]) + Load(m[1]) * Splat(v[1])) +
                 (Load(m[2]) * Splat(v[2]) + Load(m[3]) * Splat(v[3])));
}
// a * b, for rotations. glm keeps x, y, z, w in that order; each lane sums its four products in
// glm's order, a difference being the sum with the product's sign turned.
inline Quat Product(const Quat& a, const Quat& b) {
    using namespace lanes;
    typedef int I4 __attribute__((vector_size(16)));
    F4 l, r;
    std::memcpy(&l, &a, sizeof l);
    std::memcpy(&r, &b, sizeof r);
    const I4 lastNegative{0, 0, 0, static_cast<int>(0x80000000u)};
    auto flipLast = [&](F4 v) { return reinterpret_cast<F4>(reinterpret_cast<I4>(v) ^ lastNegative); };
    const F4 first = Splat(a.w) * r;
    const F4 second = __builtin_shufflevector(l, l, 0, 1, 2, 0) * __builtin_shufflevector(r, r, 3, 3, 3, 0);
    const F4 third = __builtin_shufflevector(l, l, 1, 2, 0, 1) * __builtin_shufflevector(r, r, 2, 0, 1, 1);
    const F4 fourth = __builtin_shufflevector(l, l, 2, 0, 1, 2) * __builtin_shufflevector(r, r, 1, 2, 0, 2);
    const F4 sum = ((first + flipLast(second)) + flipLast(third)) - fourth;
    Quat out;
    std::memcpy(&out, &sum, sizeof out);
    return out;
}

// glm::scale(glm::translate(Mat4(1), position) * glm::mat4_cast(rotation), scale), skipping only
// the products by the identity's ones, which change no bit.
Mat4 ComposeTransform(Vec3 position, Quat rotation, Vec3 scale);
// The position's part of that matrix: its last column, and the zeros (signed, or NaN) the
// position adds to the other three, which otherwise follow the rotation and scale alone.
struct TransformOrigin {
    Vec4 column;
    Vec4 zeros;
};
TransformOrigin ComposeOrigin(Vec3 position);
// The rotation's part: the three first columns before the scale, the position's zeros added.
struct TransformTurn {
    Vec4 columns[3];
};
TransformTurn ComposeTurn(Quat rotation, const Vec4& zeros);
// ComposeTransform from its parts, for a caller that keeps them while the values they come from stay.
Mat4 ComposeTransform(const TransformOrigin& origin, const TransformTurn& turn, Vec3 scale);

// Quaternion from Euler angles in degrees (z, then x, then y).
Quat QuatFromEuler(Vec3 degrees);
// Its parts: the turn by one angle about axis 0 (x), 1 (y) or 2 (z), and the three turns' product,
// for a caller that keeps the turns of angles that stay.
Quat EulerTurn(int axis, float degrees);
inline Quat FromEulerTurns(const Quat& x, const Quat& y, const Quat& z) { return Product(Product(y, x), z); }
// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of QuatFromEuler. Only the
// angles `wanted` (bit 0 x, 1 y, 2 z) are worked out; the others come out 0.
Vec3 EulerFromQuat(Quat q, unsigned wanted = 7);

}  // namespace host
