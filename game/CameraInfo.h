#pragma once
// One named virtual camera of the level's camera list. Entries are components so that scene data
// can list them: each sits on an object of its own (the camera's object or a child of the switcher)
// and the list refers to them.

#include <string>

#include "host/Component.h"
#include "host/Refs.h"
#include "host/camera/VirtualCamera.h"

namespace game {

class CameraInfo : public host::Component {
public:
    // Compared exactly (case-sensitive).
    std::string name;
    host::Ref<host::VirtualCamera> cam;
};

}  // namespace game
