#pragma once
// A light stand-in for cloth: while enabled, the direct children whose names start with
// `childPrefix` sway about their local `swayAxis`, each a little behind the one before it.
// Switching it off puts those children back to the pose they had when it was switched on.

#include <string>
#include <utility>
#include <vector>

#include "host/Component.h"

namespace host {

class Cloth : public Component {
public:
    std::string childPrefix = "Cloth";  // empty: every direct child
    float swayAngle = 6.0f;             // degrees either way
    float swayFrequency = 0.8f;         // swings per second
    Vec3 swayAxis{0.0f, 0.0f, 1.0f};

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateTick() override;

private:
    std::vector<std::pair<ObjectId, Quat>> rest_;  // swaying children and their rest rotations
    float phase_ = 0.0f;                             // seconds of sway so far
};

}  // namespace host
