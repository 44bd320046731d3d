#include "host/MathTypes.h"

#include <cmath>

namespace host {

namespace {
const lanes::F4 kE0{1, 0, 0, 0}, kE1{0, 1, 0, 0}, kE2{0, 0, 1, 0}, kE3{0, 0, 0, 1};

struct OriginLanes {
    lanes::F4 column, zeros;
};

OriginLanes Origin(Vec3 position) {
    using namespace lanes;
    // The translation's column, as glm::translate forms it from the identity.
    const F4 t = kE0 * Splat(position.x) + kE1 * Splat(position.y) + kE2 * Splat(position.z) + kE3;
    // The product's last column: three products by zero and the translation times one; each
    // rotation column ends in a zero, which still meets the translation column.
    return {kE0 * Splat(0.0f) + kE1 * Splat(0.0f) + kE2 * Splat(0.0f) + t, t * Splat(0.0f)};
}

}  // namespace

TransformTurn ComposeTurn(Quat rotation, const Vec4& zeros) {
    using namespace lanes;
    const glm::mat3 r = glm::mat3_cast(rotation);
    const F4 z = Load(zeros);
    TransformTurn turn;
    for (int j = 0; j < 3; ++j)
        turn.columns[j] = Store(kE0 * Splat(r[j][0]) + kE1 * Splat(r[j][1]) + kE2 * Splat(r[j][2]) + z);
    return turn;
}

Mat4 ComposeTransform(const TransformOrigin& origin, const TransformTurn& turn, Vec3 scale) {
    using namespace lanes;
    Mat4 out;
    for (int j = 0; j < 3; ++j) out[j] = Store(Load(turn.columns[j]) * Splat(scale[j]));
    out[3] = origin.column;
    return out;
}

Mat4 ComposeTransform(Vec3 position, Quat rotation, Vec3 scale) {
    const TransformOrigin origin = ComposeOrigin(position);
    return ComposeTransform(origin, ComposeTurn(rotation, origin.zeros), scale);
}

TransformOrigin ComposeOrigin(Vec3 position) {
    const OriginLanes origin = Origin(position);
    return {lanes::Store(origin.column), lanes::Store(origin.zeros)};
}

Quat EulerTurn(int axis, float degrees) {
    Vec3 about(0.0f);
    about[axis] = 1.0f;
    return glm::angleAxis(glm::radians(degrees), about);
}

Quat QuatFromEuler(Vec3 degrees) {
    return FromEulerTurns(EulerTurn(0, degrees.x), EulerTurn(1, degrees.y), EulerTurn(2, degrees.z));
}

namespace {
float Wrap360(float degrees) {
    // fmod gives back a value below the divisor exactly, and angles worked out from a rotation
    // always are.
    float d = std::abs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vec3 EulerFromQuat(Quat q, unsigned wanted) {
    // Matrix of qy*qx*qz; m[col][row] in glm.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinX = -m[2][1];
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (std::abs(sinX) < 0.99999f) {
        if (wanted & 1u) x = std::asin(glm::clamp(sinX, -1.0f, 1.0f));
        if (wanted & 2u) y = std::atan2(m[2][0], m[2][2]);
        if (wanted & 4u) z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        if (wanted & 1u) x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        if (wanted & 2u) y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace host
