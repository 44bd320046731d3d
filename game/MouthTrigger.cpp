#include "game/MouthTrigger.h"

#include "game/Character.h"
#include "game/Character_Man.h"
#include "game/Character_Women.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/Mouth.h"
#include "host/physics/Collider.h"

namespace game {

Character* MouthTrigger::FindCharacter() {
    // Contacts can arrive before this component's first frame (physics runs first).
    if (!character) character = Object().GetComponentInParent<Character>();
    return character.Get();
}

void MouthTrigger::OnTriggerEnter(host::Collider& other) {
    Character* self = FindCharacter();
    GameManager* game = GameManager::Instance();
    if (!self || !game) return;
    if (Item* item = other.GetComponent<Item>()) {
        self->SetCollectItem(item);
        if (!game->isMode2) return;
        // Mode 2 hands the catch to the partner, who collects it by its own wish.
        Item* caught = self->CollectItemRef();
        if (!caught) return;
        if (self->Object().GetComponentInParent<Character_Man>()) {
            if (Character* women = game->women.Get()) women->SetCollectItem(caught);
        } else if (self->Object().GetComponentInParent<Character_Women>()) {
            if (Character* man = game->man.Get()) man->SetCollectItem(caught);
        }
        return;
    }
    Mouth* mouth = other.Object().GetComponentInParent<Mouth>();
    if (!mouth || mouth == self->mouth.Get()) return;
    // Both mouths hear of one meeting; the one heard first closes its volume, and a closed mouth
    // no longer counts, so an empty kiss is charged once.
    if (!other.Enabled()) return;
    if (game->isMode2) self->SetIsGetMouthInHide(true);
    else self->SetIsGetMouth(true);
}

}  // namespace game
