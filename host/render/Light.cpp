/*
 * Turns the owning object's forward axis into a unit direction, or +z when that axis has almost no
 * length.
 */
#include "host/render/Light.h"

namespace host {

Vec3 Light::Direction() const {
    const Vec3 d = Object().Forward();
    const float len = glm::length(d);
    return len > 1e-9f ? d / len : Vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace host
