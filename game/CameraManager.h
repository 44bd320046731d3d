#pragma once
// The level's camera switcher: keeps the named virtual cameras, makes exactly the ones named as
// current active on the first frame, and switches to another by name when CurVCamName is set. It
// also holds the rendering camera with which the UI projects world points.

#include <string>
#include <vector>

#include "game/CameraInfo.h"
#include "host/Component.h"
#include "host/Refs.h"
#include "host/camera/VirtualCamera.h"
#include "host/render/Camera.h"

namespace game {

class CameraManager : public host::Component {
public:
    using CameraInfo = game::CameraInfo;

    // The camera switcher of the current scene; set when it is created.
    static thread_local host::Ref<CameraManager> instance;

    // The rendering camera, for world-to-viewport projection.
    host::Ref<host::Camera> main;
    // The named virtual cameras; entries without a camera are passed over.
    std::vector<host::Ref<CameraInfo>> vcams;
    // Name of the current virtual camera (its authored value picks the first one).
    std::string curVCamName;

    static CameraManager* Instance() { return instance.Get(); }

    std::string CurVCamName() const { return curVCamName; }
    // Stores the name; when an entry carries it, switches the current camera off and that one on
    // (also when it is already current). An unknown name changes nothing else.
    void SetCurVCamName(const std::string& name);

protected:
    void OnCreate() override { instance = this; }
    void OnFirstFrame() override;

private:
    host::Ref<host::VirtualCamera> curVCam_;
};

}  // namespace game
