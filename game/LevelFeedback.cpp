/*
 * Turns game events into markers, notifications and fades on the UI. Catches and kisses arrive
 * through the On... methods, which keep the run of good catches and the last caught item;
 * OnLevelEnd then sets ended_, after which catches, empty kisses and notifications show nothing
 * more. UI parts are looked up at each use and skipped when absent, so a scene may leave them out.
 */
#include "game/LevelFeedback.h"

#include <climits>
#include <string>
#include <vector>

#include "game/BornItemManager.h"
#include "game/Character.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/ItemMove.h"
#include "game/Mouth.h"
#include "host/Engine.h"
#include "host/Prefs.h"
#include "host/canvas/Text.h"
#include "tween/TweenAlpha.h"
#include "ui/UIGame.h"
#include "ui/UIHudArea.h"
#include "ui/UIPopTip.h"
#include "util/TextUtils.h"

namespace game {

thread_local host::Ref<LevelFeedback> LevelFeedback::instance;

namespace {

std::string Localized(const std::string& key, const std::string& fallback) {
    if (!key.empty())
        if (auto text = util::TextUtils::Loc(key)) return *text;
    return fallback;
}

ui::UIPopTip* NotificationList() {
    ui::UIGame* root = ui::UIGame::Instance();
    return root ? root->popTipNotification.Get() : nullptr;
}

ui::UIHudArea* Hud() {
    ui::UIGame* root = ui::UIGame::Instance();
    return root ? root->areaHud.Get() : nullptr;
}

// Falls back to the character's own position without a mouth, and to the origin without a
// character.
host::Vec3 MouthPosition(const Character* character) {
    if (!character) return host::Vec3(0.0f);
    if (const Mouth* mouth = character->mouth.Get()) return mouth->Object().Position();
    return character->Object().Position();
}

}  // namespace

void LevelFeedback::OnDestroy() {
    if (instance.Get() == this) instance = {};
}

void LevelFeedback::OnFirstFrame() {
    // Shown one-based; a stored count at the int maximum (a hand-edited store) stays there.
    const int stored = GetEngine().GetPrefs().GetInt("Level", 0);
    const int level = stored < INT_MAX ? stored + 1 : stored;
    if (ui::UIGame* root = ui::UIGame::Instance())
        if (ui::UIPopTip* general = root->popTipGeneral.Get()) general->AddLevel(level);
    if (host::Text* label = levelLabel.Get()) label->SetText(Localized("level_hud", "LEVEL") + " " + std::to_string(level));
    Notify(wantedKey, wantedText);
    if (wanted.Get()) StartSequence("HideWanted", HideWanted());
}

host::Sequence LevelFeedback::HideWanted() {
    // The panel is fetched only after the wait, as it may be gone by then.
    co_await host::WaitSeconds(wantedSeconds);
    if (tween::TweenAlpha* panel = wanted.Get()) panel->Out();
}

void LevelFeedback::Notify(const std::string& key, const std::string& fallback) {
    const std::string text = Localized(key, fallback);
    if (text.empty() || ended_) return;
    if (ui::UIPopTip* list = NotificationList()) list->AddPureText(text);
}

// The marker ends up twice as far from the midpoint of the mouths as the catch: with mouths at x =
// -1 and 1, a catch at 1 is marked at 2. It is added before the duplicate check, so each mouth
// gets its marker while the run counts the item once.
void LevelFeedback::OnCatch(host::ObjectId item, bool isWanted, int delta, host::Vec3 at) {
    if (ended_) return;
    // Both mouths may score one item: each marker sits on the outer side of its own mouth so the
    // two never cover each other.
    if (GameManager* game = GameManager::Instance())
        at += at - (MouthPosition(game->man.Get()) + MouthPosition(game->women.Get())) * 0.5f;
    if (ui::UIHudArea* hud = Hud()) hud->AddPoints(delta, at);
    // Both mouths may take one item in mode 2: the run counts items, not mouths.
    if (item == lastCaught_) return;
    lastCaught_ = item;
    if (!isWanted) {
        goodRun_ = 0;
        Notify("ouch", ouchText);
        return;
    }
    // With perfectRun 3, the third good catch notifies and restarts the count, so six in a row
    // earn two notifications. A perfectRun of 0 or less is never met.
    if (++goodRun_ == perfectRun) {
        goodRun_ = 0;
        Notify("perfect", perfectText);
    }
}

// Breaks the run of good catches but, unlike a bad catch, sends no "ouch" notification.
void LevelFeedback::OnEmptyKiss(int delta) {
    goodRun_ = 0;
    if (ended_) return;
    GameManager* game = GameManager::Instance();
    const host::Vec3 between =
        game ? (MouthPosition(game->man.Get()) + MouthPosition(game->women.Get())) * 0.5f : host::Vec3(0.0f);
    if (ui::UIHudArea* hud = Hud()) hud->AddPoints(delta, between);
}

void LevelFeedback::OnKiss() {
    if (kissed_) return;
    kissed_ = true;
    if (tween::TweenAlpha* h = hint.Get()) h->Out();
}

void LevelFeedback::OnLevelEnd() {
    if (ended_) return;
    // Set before the clearing below, so that no new notification can refill the list once it is
    // emptied.
    ended_ = true;
    if (tween::TweenAlpha* h = hint.Get()) h->Out();
    if (tween::TweenAlpha* panel = wanted.Get()) panel->Out();
    if (ui::UIPopTip* list = NotificationList()) list->Clear();
    if (GameManager* game = GameManager::Instance())
        for (Character* c : {game->man.Get(), game->women.Get()})
            if (c) c->HideEmoji();

    // Objects still travelling pop away where they are instead of falling on behind the card.
    BornItemManager* spawner = BornItemManager::Instance();
    host::GameObject* area = spawner ? spawner->bornArea.Get() : nullptr;
    if (!area) return;
    std::vector<Item*> items;
    area->GetComponentsInChildren<Item>(items);
    for (Item* item : items) {
        // Items already collected, or already being destroyed, are left to finish on their own.
        if (item->currentCharacter.Get() || item->Object().IsDestroyPending()) continue;
        if (auto* move = item->GetComponent<ItemMove>()) move->SetEnabled(false);
        item->CloseCollider();
        // Stops a pop-in still running, which would fight over the scale. It has to come before
        // DestroySelf, whose own tweens it could otherwise stop.
        GetEngine().Tweens().KillLinked(item->Object().Id());
        item->DestroySelf();
    }
}

}  // namespace game
