#include "game/CharacterKissEvent.h"

#include "game/Character.h"

namespace game {

void CharacterKissEvent::OnFirstFrame() { chara_ = Object().GetComponentInParent<Character>(); }

void CharacterKissEvent::KissEndEvent() {
    // An event can fire before this component's first frame.
    if (!chara_) chara_ = Object().GetComponentInParent<Character>();
    Character* chara = chara_.Get();
    if (!chara) return;
    chara->SetIsKiss(false);
    chara->SetMouthOn(true);
}

}  // namespace game
