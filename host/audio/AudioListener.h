#pragma once
// Where sounds are heard from (usually on the camera): the most recently enabled listener pans
// the sounds with a spatial blend by their direction from it. Without one, the listener sits at
// the world origin facing +z.

#include "host/Component.h"

namespace host {

class AudioListener : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace host
