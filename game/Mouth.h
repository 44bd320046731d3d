#pragma once
// A character's mouth: holds the box trigger volume that the character switches on and off.

#include "host/Component.h"
#include "host/Refs.h"
#include "host/physics/Collider.h"

namespace game {

class Mouth : public host::Component {
public:
    host::Ref<host::BoxCollider> mouthTrigger;

    // Switches the trigger volume on or off (nothing when it is not wired).
    void SetTriggerOn(bool on) {
        if (host::BoxCollider* box = mouthTrigger.Get()) box->SetEnabled(on);
    }
    bool TriggerOn() const {
        const host::BoxCollider* box = mouthTrigger.Get();
        return box && box->Enabled();
    }
};

}  // namespace game
