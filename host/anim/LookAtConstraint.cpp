#include "host/anim/LookAtConstraint.h"

#include <algorithm>
#include <cmath>

#include "host/Engine.h"

namespace host {

namespace {

constexpr float kTiny = 1e-6f;

// A unit axis at right angles to `aim` for turning it half round: about the world's up where that
// can be, so a bone looking straight away from its target turns round sideways.
Vec3 PerpendicularTo(Vec3 aim) {
    for (Vec3 hint : {Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f)}) {
        const Vec3 axis = hint - glm::dot(hint, aim) * aim;
        if (glm::length(axis) > 0.1f) return glm::normalize(axis);
    }
    return Vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace

Quat LookAtConstraint::Aimed(const GameObject& boneObject, Quat source) const {
    const GameObject* aimAt = target.Get();
    const float w = std::clamp(weight, 0.0f, 1.0f);
    if (!aimAt || w <= 0.0f || maxAngle <= 0.0f || glm::length(aimAxis) < kTiny) return source;
    // The bone's own pose is about to change, so only its position is worked out for this; so
    // is the target's, which may be a bone its own rig turns next (two heads facing each other).
    const Vec3 toTarget = aimAt->PositionFromParent() - boneObject.PositionFromParent();
    if (glm::length(toTarget) < kTiny) return source;

    const GameObject* parent = boneObject.Parent();
    const Quat parentWorld = parent ? parent->Rotation() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Quat world = Product(parentWorld, source);
    const Vec3 aim = glm::normalize(world * aimAxis);
    const Vec3 to = glm::normalize(toTarget);
    const float angle = std::acos(std::clamp(glm::dot(aim, to), -1.0f, 1.0f));
    const Vec3 cross = glm::cross(aim, to);
    const float crossLength = glm::length(cross);
    if (crossLength < kTiny && angle < 1.0f) return source;  // already aimed
    const Vec3 axis = crossLength < kTiny ? PerpendicularTo(aim) : cross / crossLength;
    const float turn = w * std::min(angle, glm::radians(std::min(maxAngle, 180.0f)));
    return glm::normalize(Product(Product(glm::inverse(parentWorld), glm::angleAxis(turn, axis)), world));
}

void LookAtConstraint::Apply() {
    GameObject* b = bone.Get();
    if (applied_ && (!b || b->Id() != applied_)) Release();
    if (!b) return;
    const Quat now = b->LocalRotation();
    // Unchanged since the last write: no animator poses this bone, so the last source still holds.
    const Quat source = applied_ && now == written_ ? source_ : now;
    written_ = Aimed(*b, source);
    source_ = source;
    applied_ = b->Id();
    b->SetLocalRotation(written_);
}

void LookAtConstraint::Release() {
    if (!applied_) return;
    if (GameObject* b = GetEngine().Find(applied_); b && b->LocalRotation() == written_) b->SetLocalRotation(source_);
    applied_ = {};
}

}  // namespace host
