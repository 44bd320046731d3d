#include "host/MathTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace host {
namespace {

// Every float the same to the bit; of two NaNs met in one sum, which one comes out is the
// compiler's choice, so a NaN only has to stay a NaN.
template <typename T>
bool SameBits(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(float) == 0);
    float fa[sizeof(T) / sizeof(float)], fb[sizeof(T) / sizeof(float)];
    std::memcpy(fa, &a, sizeof(T));
    std::memcpy(fb, &b, sizeof(T));
    for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i)
        if (std::memcmp(&fa[i], &fb[i], sizeof(float)) != 0 && !(std::isnan(fa[i]) && std::isnan(fb[i]))) return false;
    return true;
}

struct Pose {
    const char* name;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Signed zeros, negative scales and non-finite values are where a shortcut through the products
// by the identity's zeros would show: a zero's sign flips, or a NaN goes missing.
std::vector<Pose> Poses() {
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {"identity", Vec3(0.0f), Quat(1, 0, 0, 0), Vec3(1.0f)},
        {"negative zeros", Vec3(-0.0f, -0.0f, -0.0f), Quat(1, -0.0f, -0.0f, -0.0f), Vec3(-0.0f, 1, -1)},
        {"mirrored", Vec3(1.5f, -2.25f, 3), QuatFromEuler({0, 180, 0}), Vec3(-1, 1, -2)},
        {"turned", Vec3(-7, 0.125f, 1e-7f), QuatFromEuler({33, 271, -14}), Vec3(0.3f, 2, 1e-3f)},
        {"quarter turns", Vec3(0, -0.0f, 4), QuatFromEuler({90, 0, 90}), Vec3(1, 1, 1)},
        {"infinite position", Vec3(inf, 0, -0.0f), QuatFromEuler({10, 20, 30}), Vec3(1, 1, 1)},
        {"not a number", Vec3(0, std::numeric_limits<float>::quiet_NaN(), 1), Quat(1, 0, 0, 0), Vec3(1, -1, 1)},
    };
}

TEST(MathTypes, TransformProductsKeepGlmsBitsExactly) {
    const std::vector<Pose> poses = Poses();
    for (const Pose& p : poses) {
        SCOPED_TRACE(p.name);
        const Mat4 glmLocal = glm::scale(glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(p.rotation), p.scale);
        const Mat4 local = ComposeTransform(p.position, p.rotation, p.scale);
        EXPECT_TRUE(SameBits(local, glmLocal));
        // Kept parts stand for the values they were formed from.
        const TransformOrigin origin = ComposeOrigin(p.position);
        EXPECT_TRUE(SameBits(ComposeTransform(origin, ComposeTurn(p.rotation, origin.zeros), p.scale), glmLocal));
        for (const Pose& q : poses) {
            SCOPED_TRACE(q.name);
            const Mat4 parent = glm::scale(glm::translate(Mat4(1.0f), q.position) * glm::mat4_cast(q.rotation), q.scale);
            EXPECT_TRUE(SameBits(Product(parent, glmLocal), parent * glmLocal));
            const Vec4 point(p.position, 1.0f);
            EXPECT_TRUE(SameBits(Product(parent, point), parent * point));
            EXPECT_TRUE(SameBits(Product(q.rotation, p.rotation), q.rotation * p.rotation));
        }
    }
}

// A cached local matrix whose position alone changed takes the new last column and keeps the
// other three while the position's zeros stay the same.
TEST(MathTypes, APositionChangesOnlyTheLastColumnWhileItsZerosStay) {
    const std::vector<Pose> poses = Poses();
    for (const Pose& basis : poses)
        for (const Pose& from : poses)
            for (const Pose& to : poses) {
                SCOPED_TRACE(std::string(basis.name) + " from " + from.name + " to " + to.name);
                const Mat4 before = ComposeTransform(from.position, basis.rotation, basis.scale);
                const Mat4 after = ComposeTransform(to.position, basis.rotation, basis.scale);
                const TransformOrigin origin = ComposeOrigin(to.position);
                EXPECT_TRUE(SameBits(origin.column, after[3]));
                if (!SameBits(ComposeOrigin(from.position).zeros, origin.zeros)) continue;
                for (int j = 0; j < 3; ++j) EXPECT_TRUE(SameBits(before[j], after[j])) << "column " << j;
            }
}

// Angles asked for alone come out to the bit as when all three are, the others 0, in gimbal lock too.
TEST(MathTypes, EulerAnglesAskedForAloneKeepTheirBits) {
    for (const Pose& p : Poses()) {
        for (Quat q : {p.rotation, QuatFromEuler({90, 40, 0}), QuatFromEuler({270, 10, 0})}) {
            const Vec3 all = EulerFromQuat(q);
            for (unsigned wanted = 0; wanted < 8; ++wanted) {
                const Vec3 some = EulerFromQuat(q, wanted);
                for (int axis = 0; axis < 3; ++axis) {
                    const float expected = wanted & (1u << axis) ? all[axis] : 0.0f;
                    EXPECT_TRUE(SameBits(some[axis], expected)) << p.name << " wanted " << wanted << " axis " << axis;
                }
            }
        }
    }
}

}  // namespace
}  // namespace host
