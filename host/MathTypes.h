#pragma once
// Value types shared by every subsystem. Euler angles are in degrees and follow one convention
// throughout: a rotation (x, y, z) turns about z first, then x, then y (yaw last), all about the
// parent's axes, i.e. q = qy * qx * qz.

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

// Quaternion from Euler angles in degrees (z, then x, then y).
Quat QuatFromEuler(Vec3 degrees);
// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of QuatFromEuler.
Vec3 EulerFromQuat(Quat q);

}  // namespace host
