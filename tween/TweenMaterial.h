#pragma once
// Swaps the material of its object's mesh renderer between an in and an out material at once:
// no animation, duration, event or activation, only the state logic of the family.

#include "host/Component.h"
#include "host/Refs.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"

namespace tween {

class TweenMaterial : public host::Component {
public:
    host::AssetRef<host::Material> valueIn;
    host::AssetRef<host::Material> valueOut;
    bool startState = true;
    bool state = false;

    bool State() const { return state; }
    // A different state assigns its material at once; the state it has does nothing.
    void SetState(bool value);
    void In() { if (!state) SetState(true); }
    void Out() { if (state) SetState(false); }
    void Switch() { SetState(!state); }
    // Sets the state and assigns its material, even when the state does not change.
    void ForceSetState(bool value);
    void ForceIn() {
        ForceSetState(false);
        In();
    }
    void ForceOut() {
        ForceSetState(true);
        Out();
    }

    // The object's mesh renderer, cached once found.
    host::MeshRenderer* Renderer();

protected:
    void OnFirstFrame() override { ForceSetState(startState); }

private:
    void Assign();

    host::Ref<host::MeshRenderer> renderer_;
};

}  // namespace tween
