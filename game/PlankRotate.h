#pragma once
// Counts the direct children of its object on the first frame; nothing else.

#include "host/Component.h"

namespace game {

class PlankRotate : public host::Component {
public:
    int count = 0;

protected:
    void OnFirstFrame() override { count = static_cast<int>(Object().ChildCount()); }
};

}  // namespace game
