#pragma once
// Keeps its object at another object's world position every frame (its rotation is left alone),
// e.g. to carry a virtual camera's look-at point along with a moving object.

#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class FollowTarget : public host::Component {
public:
    // Followed object; while empty or gone the object stays where it is.
    host::ObjectRef target;

protected:
    void OnTick() override;
};

}  // namespace game
