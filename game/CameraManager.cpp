/*
 * Keeps the camera objects' active state in step with curVCamName: the first frame sets every
 * listed camera, and later changes touch just the old and the new one, tracked in curVCam_.
 */
#include "game/CameraManager.h"

namespace game {

thread_local host::Ref<CameraManager> CameraManager::instance;

void CameraManager::OnFirstFrame() {
    for (const host::Ref<CameraInfo>& entry : vcams) {
        const CameraInfo* info = entry.Get();
        host::VirtualCamera* cam = info ? info->cam.Get() : nullptr;
        if (!cam) continue;
        const bool current = info->name == curVCamName;
        cam->Object().SetActive(current);
        // With duplicate names every match is switched on and the last one is current.
        if (current) curVCam_ = cam;
    }
}

void CameraManager::SetCurVCamName(const std::string& name) {
    curVCamName = name;
    host::VirtualCamera* found = nullptr;
    for (const host::Ref<CameraInfo>& entry : vcams) {
        const CameraInfo* info = entry.Get();
        if (info && info->cam && info->name == name) {
            found = info->cam.Get();
            break;
        }
    }
    if (!found) return;
    // Off before on: when both are the same camera, the reverse order would leave it switched off.
    if (host::VirtualCamera* old = curVCam_.Get()) old->Object().SetActive(false);
    curVCam_ = found;
    found->Object().SetActive(true);
}

}  // namespace game
