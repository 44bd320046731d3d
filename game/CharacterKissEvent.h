#pragma once
// On the character's animated model: the kiss clip's "KissEndEvent" ends the kiss of the character
// above it.

#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class Character;

class CharacterKissEvent : public host::Component {
public:
    // IsKiss false on the character, then its mouth opens again.
    void KissEndEvent();

protected:
    void OnFirstFrame() override;

private:
    host::Ref<Character> chara_;
};

}  // namespace game
