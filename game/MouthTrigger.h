#pragma once
// Watches a mouth's trigger volume: an item that enters is handed to the character (and in mode 2
// to the partner too); the partner's mouth entering is a mouth contact.

#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class Character;

class MouthTrigger : public host::Component {
public:
    host::Ref<Character> character;  // on this object or the nearest parent, found on the first frame

protected:
    void OnFirstFrame() override { FindCharacter(); }
    void OnTriggerEnter(host::Collider& other) override;

private:
    Character* FindCharacter();
};

}  // namespace game
