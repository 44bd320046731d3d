#pragma once
// Mode-2 simple hold: while held the approach targets move towards each other; release, or a
// separation of the left character, resets them. A separation is never undone.

#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class Character;

class PlayerController_Hide : public host::Component {
public:
    host::Ref<Character> leftChara;   // the man: his target decreases
    host::Ref<Character> rightChara;  // the woman: her target increases

protected:
    void OnTick() override;
};

}  // namespace game
