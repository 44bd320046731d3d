/*
 * Records rest rotations on enabling, swings the recorded children about them every late tick and
 * restores them on disabling.
 */
#include "host/particles/Cloth.h"

#include <cmath>

#include "host/Engine.h"
#include "host/Time.h"

namespace host {

void Cloth::OnEnable() {
    rest_.clear();
    phase_ = 0.0f;
    Engine& engine = GetEngine();
    for (ObjectId id : Object().Children())
        if (const GameObject* child = engine.Find(id); child && child->Name().starts_with(childPrefix))
            rest_.emplace_back(id, child->LocalRotation());
}

void Cloth::OnDisable() {
    Engine& engine = GetEngine();
    for (const auto& [id, rotation] : rest_)
        if (GameObject* child = engine.Find(id)) child->SetLocalRotation(rotation);
    rest_.clear();
}

void Cloth::OnLateTick() {
    phase_ += FrameTime().deltaTime;
    const float len = glm::length(swayAxis);
    // A near-zero axis cannot be normalised, so z stands in.
    const Vec3 axis = len > 1e-6f ? swayAxis / len : Vec3(0.0f, 0.0f, 1.0f);
    Engine& engine = GetEngine();
    for (size_t i = 0; i < rest_.size(); ++i) {
        GameObject* child = engine.Find(rest_[i].first);
        if (!child) continue;
        // Each slot lags 0.6 radians; a child no longer found keeps its slot, so the others'
        // phases do not jump.
        const float wave = std::sin(6.2831853f * swayFrequency * phase_ - 0.6f * static_cast<float>(i));
        // Starting from the rest rotation keeps turns from accumulating; multiplying on the right
        // makes the axis local.
        child->SetLocalRotation(rest_[i].second * glm::angleAxis(glm::radians(swayAngle * wave), axis));
    }
}

}  // namespace host
