#pragma once
// Slides the track object along -z, a fixed distance per frame.

#include "host/Component.h"

namespace game {

class MoveTrack : public host::Component {
public:
    float trackSpped = 0.0f;  // world units per frame

protected:
    void OnTick() override;
};

}  // namespace game
