#pragma once
// Applies the rig constraints (LookAtConstraint, ...) on its object and below to the pose the
// animators wrote this frame.
//
// Animators write their poses in the late-update phase, after every OnLateTick, so the rig runs
// later still: in the frame's render phase (FramePhase::Render), before anything is drawn. Rigs
// apply in creation order, each one's active and enabled constraints in hierarchy order. Switching
// the rig off (or a constraint, or deactivating either) hands each bone back the pose it had
// before the constraint turned it, so from then on the bones show the animation alone.

#include <cstdint>
#include <vector>

#include "host/Component.h"

namespace host {

class RigBuilder : public Component {
protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Evaluate();

    int hookId_ = 0;
    // The constraints in the active hierarchy below, as of the object's subtree version.
    std::vector<ComponentId> constraints_;
    uint64_t constraintsVersion_ = ~uint64_t{0};
};

}  // namespace host
