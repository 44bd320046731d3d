/*
 * Carries out what happens to a character when it kisses, catches an item or touches mouths.
 * SetCollectItem scores a catch and then branches on the game mode; the kiss setters store a flag
 * and pass it to the animator; the two mouth-contact setters handle one mode each. Reactions end
 * in SetIsShowEmoji, whose sequence hides the emoji a second later. OnTick works in mode 2 alone,
 * adding score during contact and feeding the score bar's fill to the hug animation.
 */
#include "game/Character.h"

#include <algorithm>

#include "game/GameManager.h"
#include "game/ItemMove.h"
#include "game/LevelFeedback.h"
#include "game/Mouth.h"
#include "host/Engine.h"
#include "host/ObjectTemplate.h"
#include "host/Trace.h"
#include "host/anim/Animator.h"
#include "host/canvas/Image.h"
#include "tween/TweenScale.h"
#include "ui/UIScore.h"

namespace game {

host::Animator* Character::Ani() const { return ani.Get(); }

void Character::SetMouthOn(bool on) {
    if (Mouth* m = mouth.Get()) m->SetTriggerOn(on);
}

void Character::OnFirstFrame() {
    // The starting x is the reference for the subclasses' approach stop, and the starting
    // kissSpeed is what they restore after having set it to 0.
    const float x = Object().LocalPosition().x;
    oriPosX = x;
    oriKissSpeed = kissSpeed;
    currentKissMoveX_ = x;
    // Virtual: a subclass override also fills emojiDic here.
    InitEmoji();
}

void Character::InitEmoji() { ShowEmojiIn(false); }

void Character::FillEmojiDic() {
    // With fewer than two sprites the table stays empty, and SetIsShowEmoji then leaves the
    // image's sprite as it is.
    if (emojiList.size() < 2) return;
    emojiDic[EmojiType::GetMouth] = emojiList[0];
    emojiDic[EmojiType::GetItem] = emojiList[1];
    emojiDic[EmojiType::Hurt] = emojiList.size() > 2 ? emojiList[2] : emojiList[1];
}

void Character::HideEmoji() {
    // Sequences end first, or a waiting IEShowEmoji would play the Out again later.
    StopAllSequences();
    ShowEmojiIn(false);
    isShowEmoji_ = EmojiType::Null;
}

void Character::ShowEmojiIn(bool in) {
    host::Image* image = emojiImg.Get();
    if (!image) return;
    if (auto* scale = image->GetComponent<tween::TweenScale>()) {
        if (in) scale->In();
        else scale->Out();
    }
}

void Character::SetCollectItem(Item* item) {
    collectItem_ = item;
    if (!item) return;
    GameManager* game = GameManager::Instance();
    if (!game) return;
    item->currentCharacter = this;

    const bool wanted = item->Type() == needItemType;
    // An item with score 5 adds 5 when its type is the needed one and takes 5 away otherwise.
    const float delta = wanted ? static_cast<float>(item->score) : -static_cast<float>(item->score);
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled())
        trace.Event("collect")
            .Field("character", Object().Name())
            .Field("item", item->Object().Name())
            .Field("kind", item->KindName())
            .Field("delta", delta);
    game->SetScore(game->Score() + delta);
    if (wanted) item->DelayDestroySelf(0.01f);

    // In mode 2 the kiss goes on after a catch, and an unwanted item closes the mouth and raises
    // needSeparate_. In mode 1 any catch interrupts the kiss.
    if (game->isMode2) {
        item->CloseCollider();
        if (!wanted) {
            needSeparate_ = true;
            SetMouthOn(false);
            item->DelayDestroySelf(0.1f);
        }
    } else {
        if (host::Animator* a = Ani()) a->speed = 0.0f;  // the kiss pose freezes
        if (auto* move = item->GetComponent<ItemMove>()) move->SetEnabled(false);
        item->DelayDestroySelf(0.1f);
        // The animator stays at speed 0 until DelayReKiss ends the kiss, opens the mouth and sets
        // the speed back to 1.
        CallLater("DelayReKiss", 0.3f);
    }

    if (!wanted) SetIsShowEmoji(EmojiType::Hurt);
    else SetIsShowEmoji(game->isMode2 ? EmojiType::GetMouth : EmojiType::GetItem);
    if (item->particleSelf) item->PlaySelfParticle();
    if (LevelFeedback* feedback = LevelFeedback::Instance()) {
        const Mouth* m = mouth.Get();
        feedback->OnCatch(item->Object().Id(), wanted, static_cast<int>(delta),
                          m ? m->Object().Position() : item->Object().Position());
    }
}

void Character::SetIsKiss(bool value) {
    isKiss_ = value;
    if (value)
        if (LevelFeedback* feedback = LevelFeedback::Instance()) feedback->OnKiss();
    host::Animator* a = Ani();
    if (!a) return;
    a->SetBool(isKissParameter_, value);
    // A tap in the very frame the kiss ends sets "IsKiss" again before the kiss layer could leave
    // its played-out kiss: no transition would start it again and its end event would never fire
    // again, so the couple would stay leaning in and every later tap would be ignored. Such a tap
    // starts the kiss over.
    constexpr int kKissLayer = 1;
    // A tap at normalised time 0.6 leaves the running kiss alone; at 1.0 or later, outside a
    // transition, the state is replayed from 0.
    if (value && a->LayerCount() > kKissLayer && !a->IsInTransition(kKissLayer) &&
        !a->GetCurrentStateName(kKissLayer).empty() && a->GetCurrentNormalizedTime(kKissLayer) >= 1.0f)
        a->Play(a->GetCurrentStateName(kKissLayer), kKissLayer, 0.0f);
}

void Character::SetIsKissHide(bool value) {
    isKissHide_ = value;
    if (value)
        if (LevelFeedback* feedback = LevelFeedback::Instance()) feedback->OnKiss();
    if (host::Animator* a = Ani()) a->SetBool(isHugParameter_, value);
}

void Character::SetCurrentKissMoveX(float value) {
    currentKissMoveX_ = value;
    host::Vec3 p = Object().LocalPosition();
    p.x = value;
    Object().SetLocalPosition(p);
}

void Character::TraceMouth(int mode) const {
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled()) trace.Event("mouth").Field("character", Object().Name()).Field("mode", mode);
}

void Character::SetIsGetMouth(bool value) {
    // False returns before anything is stored. The flag is true just while the score and particle
    // steps below run, and is false again before the emoji starts.
    if (!value) return;
    isGetMouth_ = true;
    TraceMouth(1);
    if (GameManager* game = GameManager::Instance()) game->SetScore(game->Score() - 3.0f);
    if (particleKiss) {
        if (host::GameObject* p = GetEngine().Instantiate(*particleKiss, particleKissArea.Get()))
            p->SetLocalPosition(host::Vec3(0.0f));
    }
    // The mouth stays closed until the kiss ends: KissEndEvent opens it again.
    SetMouthOn(false);
    isGetMouth_ = false;
    // An empty kiss is a loss: the sad face, and the -3 marker between the faces.
    SetIsShowEmoji(EmojiType::Hurt);
    if (LevelFeedback* feedback = LevelFeedback::Instance()) feedback->OnEmptyKiss(-3);
}

void Character::SetIsGetMouthInHide(bool value) {
    isGetMouthInHide_ = value;
    if (!value) return;
    TraceMouth(2);
    // The particle is kept in selfPartcle_, so repeated contacts do not pile up new ones.
    if (!selfPartcle_ && particleKiss) {
        if (host::GameObject* p = GetEngine().Instantiate(*particleKiss, particleKissArea.Get())) {
            selfPartcle_ = p;
            p->SetLocalPosition(host::Vec3(0.0f));
        }
    }
    // Without this check, repeated calls during one contact would each start another emoji
    // sequence.
    if (isShowEmoji_ == EmojiType::Null) SetIsShowEmoji(EmojiType::GetMouth);
}

void Character::SetKissAniPercent(float value) {
    // A value of 1.4 is played as 1.0; SetHugAniPercent, in contrast, passes its value on
    // unclamped.
    kissAniPercent_ = std::clamp(value, 0.0f, 1.0f);
    if (host::Animator* a = Ani()) a->Play(kissState_, 1, kissAniPercent_);
}

void Character::SetHugAniPercent(float value) {
    hugAniPercent_ = value;
    if (host::Animator* a = Ani()) a->SetFloat(hugAniPercentParameter_, value);
}

void Character::SetIsShowEmoji(EmojiType value) {
    isShowEmoji_ = value;
    // Returning here lets IEShowEmoji reset the kind to Null without starting itself again.
    if (value == EmojiType::Null) return;
    if (host::Image* image = emojiImg.Get()) {
        auto it = emojiDic.find(value);
        // A kind missing from the table keeps the previous sprite, but the emoji is still shown.
        if (it != emojiDic.end()) image->sprite = it->second;
        host::Trace& trace = GetEngine().GetTrace();
        if (trace.Enabled())
            trace.Event("emoji").Field("character", Object().Name()).Field("sprite", image->sprite);
    }
    // Running sequences are left alone: the older one hides the newer emoji early.
    StartSequence("IEShowEmoji", IEShowEmoji());
}

host::Sequence Character::IEShowEmoji() {
    ShowEmojiIn(true);
    co_await host::WaitSeconds(1.0);
    ShowEmojiIn(false);
    SetIsShowEmoji(EmojiType::Null);
    co_await host::NextFrame();
}

void Character::DelayReKiss() {
    SetIsKiss(false);
    SetMouthOn(true);
    if (host::Animator* a = Ani()) a->speed = 1.0f;
}

void Character::GoToBed() {
    SetMouthOn(false);
    if (host::Animator* a = Ani()) a->Play("Kiss Layer.KissInBed", 1);
}

void Character::Mode1IsFailed(bool isFailed) {
    host::Animator* a = Ani();
    if (!a) return;
    a->SetLayerWeight(1, 0.5f);
    a->SetLayerWeight(2, 0.0f);
    a->Play(isFailed ? "FailedAni" : "SuccessAni", 0);
}

void Character::OnTick() {
    GameManager* game = GameManager::Instance();
    if (!game || !game->isMode2) return;
    if (isGetMouthInHide_) {
        tempTime += FrameTime().deltaTime;
        // At most one increment per frame, and the remainder is dropped: a 0.016 s frame adds
        // once, while 0.004 s frames add on every third, at 0.012.
        if (tempTime >= 0.01f) {
            tempTime = 0.0f;
            game->SetScore(game->Score() + game->mode2SscoreAddSpeed);
        }
    }
    // Stays 0 when the UI manager, the score or its bar is missing, so the hug parameter is
    // written on every mode 2 frame.
    float fill = 0.0f;
    if (ui::UIManager* manager = ui::UIManager::Instance())
        if (ui::UIScore* score = manager->uiSocre.Get())
            if (host::Image* bar = score->scoreBar.Get()) fill = bar->FillAmount();
    SetHugAniPercent(fill);
}

}  // namespace game
