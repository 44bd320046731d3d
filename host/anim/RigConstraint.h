#pragma once
// Base of the constraints a RigBuilder applies on top of the animated pose. A constraint writes its
// bone each time it is applied and remembers the pose it started from, so that it never builds on
// its own output and can hand the bone back untouched when it stops.

#include "host/Component.h"

namespace host {

class RigBuilder;

class RigConstraint : public Component {
protected:
    friend class RigBuilder;
    // Poses the bone from the pose it has now (its own last output counts as the pose it came from).
    virtual void Apply() = 0;
    // Puts back the pose the last Apply started from, unless something else has written the bone
    // since; does nothing when nothing is applied.
    virtual void Release() = 0;

    void OnDisable() override { Release(); }
};

}  // namespace host
