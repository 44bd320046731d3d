/*
 * Assigns the in or out material according to state, doing nothing while no renderer is found.
 */
#include "tween/TweenMaterial.h"

namespace tween {

host::MeshRenderer* TweenMaterial::Renderer() {
    if (!renderer_) renderer_ = GetComponent<host::MeshRenderer>();
    return renderer_.Get();
}

void TweenMaterial::SetState(bool value) {
    if (value == state) return;
    state = value;
    Assign();
}

void TweenMaterial::ForceSetState(bool value) {
    // Set first, because Assign picks the material from state.
    state = value;
    Assign();
}

void TweenMaterial::Assign() {
    if (host::MeshRenderer* r = Renderer()) r->SetMaterial(state ? valueIn : valueOut);
}

}  // namespace tween
