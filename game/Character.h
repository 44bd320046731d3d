#pragma once
// One of the two lovers. Turns the controllers' and mouth triggers' requests into animator
// commands, applies the collect rule to the level score, shows an emoji, spawns kiss particles and
// in mode 2 grows the score while the mouths touch. Character_Man and Character_Women add the
// approach target with its stop rule and fill the emoji table.

#include <map>
#include <string>
#include <vector>

#include "game/Item.h"
#include "host/Component.h"
#include "host/anim/Animator.h"
#include "host/Refs.h"
#include "ui/UIManager.h"

namespace host {
class Animator;
class Image;
}  // namespace host

namespace game {

class Mouth;

class Character : public host::Component {
public:
    using EmojiType = ui::UIManager::EmojiType;

    float oriPosX = 0.0f;          // local x on the first frame
    float kissDistance = 0.0f;     // distance of the approach stop from oriPosX
    float kissSpeed = 0.0f;        // step of the approach target per held frame (0 past the stop)
    float oriKissSpeed = 0.0f;     // kissSpeed on the first frame
    Item::ItemType needItemType = Item::ItemType::Good;
    host::Ref<host::Animator> ani;
    host::Ref<Mouth> mouth;
    host::ObjectRef particleMouthArea;  // parent of collected items' particles
    host::ObjectRef particleKissArea;   // parent of kiss particles
    host::TemplateRef particleKiss;     // may be empty in mode 1
    host::Ref<host::Image> emojiImg;    // its object carries a TweenScale
    std::vector<std::string> emojiList;  // [0] GetMouth, [1] GetItem, [2] Hurt (else GetItem's)
    std::map<EmojiType, std::string> emojiDic;
    float tempTime = 0.0f;  // time towards the next mode-2 score increment

    // Hands an item to the character and applies the collect rule.
    void SetCollectItem(Item* item);
    Item* CollectItemRef() const { return collectItem_.Get(); }

    bool IsKiss() const { return isKiss_; }
    // Stores and sets the animator's "IsKiss".
    void SetIsKiss(bool value);
    bool IsKissHide() const { return isKissHide_; }
    // Stores and sets the animator's "IsHug".
    void SetIsKissHide(bool value);
    float CurrentKissMoveX() const { return currentKissMoveX_; }
    // Stores and moves the character to local x = value.
    void SetCurrentKissMoveX(float value);
    // Approach target; the base keeps none.
    virtual float TargetKissMoveX() const { return 0.0f; }
    virtual void SetTargetKissMoveX(float value) { (void)value; }
    bool IsGetMouth() const { return isGetMouth_; }
    // True runs the mode-1 mouth contact (-3, kiss particle, mouth closed, emoji); false nothing.
    void SetIsGetMouth(bool value);
    bool IsGetMouthInHide() const { return isGetMouthInHide_; }
    // Stores; true runs the mode-2 mouth contact (lasting kiss particle, emoji if none showing).
    void SetIsGetMouthInHide(bool value);
    float KissAniPercent() const { return kissAniPercent_; }
    // Clamps to 0..1 and scrubs "Kiss Layer.Kiss" on layer 1 to that normalised time.
    void SetKissAniPercent(float value);
    float HugAniPercent() const { return hugAniPercent_; }
    // Stores and sets the animator's "HugAniPercent".
    void SetHugAniPercent(float value);
    bool NeedSeparate() const { return needSeparate_; }
    void SetNeedSeparate(bool value) { needSeparate_ = value; }
    EmojiType IsShowEmoji() const { return isShowEmoji_; }
    // Stores; a kind other than Null swaps the sprite and starts a new emoji sequence.
    void SetIsShowEmoji(EmojiType value);
    int IsShowEmojiValue() const { return static_cast<int>(isShowEmoji_); }
    void SetIsShowEmojiValue(int value) { SetIsShowEmoji(static_cast<EmojiType>(value)); }

    // Hides the emoji (the sexes also fill emojiDic).
    virtual void InitEmoji();
    // Hides the emoji now and ends its sequences (the level is over).
    void HideEmoji();
    // Ends a kiss after a catch: IsKiss false, mouth open, playback speed 1.
    void DelayReKiss();
    // Mouth closed, "Kiss Layer.KissInBed" on layer 1.
    void GoToBed();
    // Layer weights 0.5 / 0, then "FailedAni" (true) or "SuccessAni" (false) on layer 0.
    void Mode1IsFailed(bool isFailed);
    // Emoji in, 1 s, emoji out and Null, one frame.
    host::Sequence IEShowEmoji();

    // Switches the mouth's trigger volume.
    void SetMouthOn(bool on);
    // The kiss particle kept for mode-2 contacts (null until the first).
    host::GameObject* SelfParticle() const { return selfPartcle_.Get(); }

protected:
    void OnFirstFrame() override;
    void OnTick() override;
    // Builds emojiDic from emojiList (at least two sprites; a third is the Hurt sprite).
    void FillEmojiDic();

private:
    host::Animator* Ani() const;
    void ShowEmojiIn(bool in);
    void TraceMouth(int mode) const;

    host::Ref<Item> collectItem_;
    bool isKiss_ = false;
    bool isKissHide_ = false;
    float currentKissMoveX_ = 0.0f;
    bool isGetMouth_ = false;
    bool isGetMouthInHide_ = false;
    host::ObjectRef selfPartcle_;
    float kissAniPercent_ = 0.0f;
    float hugAniPercent_ = 0.0f;
    bool needSeparate_ = false;
    EmojiType isShowEmoji_ = EmojiType::Null;
    // The animator's names this component drives every frame, each looked up once per controller.
    host::Animator::ParameterKey isKissParameter_{"IsKiss"};
    host::Animator::ParameterKey isHugParameter_{"IsHug"};
    host::Animator::ParameterKey hugAniPercentParameter_{"HugAniPercent"};
    host::Animator::StateKey kissState_{"Kiss Layer.Kiss"};
};

}  // namespace game
