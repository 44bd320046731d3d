/*
 * Fills the type registry that the asset loader consults when it turns JSON into objects. A
 * component's "type" in a file is looked up by the name given here, its keys by the Field names
 * and its event handlers by the Op names, so renaming a string here breaks the files that use it.
 * The member pointers tie those names to C++ members and methods. RegisterGameTypes has to run
 * before game files are loaded, or their types are unknown.
 */
#include "game/Register.h"

#include "game/BornItemManager.h"
#include "game/Character.h"
#include "game/CharacterKissEvent.h"
#include "game/Character_Man.h"
#include "game/Character_Women.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/GlobalData.h"
#include "game/Item.h"
#include "game/LevelFeedback.h"
#include "game/ItemKinds.h"
#include "game/ItemMove.h"
#include "game/Mouth.h"
#include "game/MouthTrigger.h"
#include "game/MoveTrack.h"
#include "game/PlankRotate.h"
#include "game/PlayerController.h"
#include "game/PlayerController_Hide.h"
#include "game/PoolManager.h"
#include "game/TemplateCategory.h"
#include "game/TestController.h"
#include "game/TestController_Hide.h"
#include "game/TestFactory.h"
#include "host/Reflection.h"
#include "host/anim/Animator.h"
#include "host/canvas/Image.h"
#include "host/canvas/Text.h"
#include "host/particles/ParticleSystem.h"
#include "tween/TweenAlpha.h"

namespace game {

namespace {

// Registers T under `name` with Item as its base, so that a lookup by base type accepts it: a
// reference field of type Item can take an Item_Rose.
template <typename T>
void AddItemKind(host::TypeRegistry& registry, const char* name) {
    registry.Add<T>(name).template Base<Item>();
}

// The same for Character: a Ref<Character>, such as leftChara of PlayerController, can point at a
// Character_Man or a Character_Women.
template <typename T>
void AddCharacterSex(host::TypeRegistry& registry, const char* name) {
    registry.Add<T>(name).template Base<Character>();
}

}  // namespace

// A component missing from this list is reported as an unknown component type when a file names
// it, and a member missing from its chain as an unknown field, even though the C++ code has both.
void RegisterGameTypes(host::TypeRegistry& registry) {
    registry.Add<GlobalData>("GlobalData");
    // A data asset, not a component: a file names it in its own top-level "type", and it is
    // refused in an object's component list.
    registry.Add<TemplateCategory>("TemplateCategory");
    registry.Add<DataManager>("DataManager")
        .Field("templateCategory", &DataManager::templateCategory)
        .Field("globalData", &DataManager::globalData);
    // Exposes no fields, so an entry in a file can hold its type and the "enabled" switch but no
    // settings.
    registry.Add<PoolManager>("PoolManager");

    // Describe follows the field it explains, so a new Field must not be put between a field and
    // its text. The operation called Type in files is bound to the method TypeValue.
    registry.Add<Item>("Item")
        .Field("score", &Item::score)
        .Describe("points added to the score when wanted, taken from it when not")
        .Field("isShow", &Item::isShow)
        .Describe("set when the pop-in has finished")
        .Field("particleSelf", &Item::particleSelf)
        .Describe("particle template played at the collecting mouth; may be empty")
        .Field("currentCharacter", &Item::currentCharacter)
        .Op("Type", &Item::TypeValue)
        .Op("PlaySelfParticle", &Item::PlaySelfParticle)
        .Op("DelayDestroySelf", &Item::DelayDestroySelf)
        .Op("CloseCollider", &Item::CloseCollider)
        .Op("ShowSelf", &Item::ShowSelf)
        .Op("DestroySelf", &Item::DestroySelf);
    // The kinds below add no fields of their own here; they differ in name and C++ type.
    AddItemKind<Item_Good>(registry, "Item_Good");
    AddItemKind<Item_Heart>(registry, "Item_Heart");
    AddItemKind<Item_AcanthoSphere>(registry, "Item_AcanthoSphere");
    AddItemKind<Item_Bad>(registry, "Item_Bad");
    AddItemKind<Item_MushRoom>(registry, "Item_MushRoom");
    AddItemKind<Item_Plank>(registry, "Item_Plank");
    AddItemKind<Item_Rose>(registry, "Item_Rose");
    AddItemKind<Item_SawBlade>(registry, "Item_SawBlade");
    AddItemKind<Item_Shit>(registry, "Item_Shit");

    // trackSpped is the key as files must spell it; another spelling is reported as an unknown
    // field.
    registry.Add<ItemMove>("ItemMove")
        .Field("trackSpped", &ItemMove::trackSpped)
        .Describe("fall down the track, world units per frame")
        .Field("delayMove", &ItemMove::delayMove)
        .Describe("seconds of wait after the pop-in (reset to 0.5 on every enable)")
        .Field("itemObj", &ItemMove::itemObj);
    // A field apart from ItemMove's of the same name, so changing one in a file leaves the other
    // as it is.
    registry.Add<MoveTrack>("MoveTrack").Field("trackSpped", &MoveTrack::trackSpped);
    // The first frame overwrites count with the number of direct children, so a value from a file
    // lasts until then.
    registry.Add<PlankRotate>("PlankRotate").Field("count", &PlankRotate::count);
    registry.Add<BornItemManager>("BornItemManager")
        .Field("bornTime", &BornItemManager::bornTime)
        .Describe("seconds between spawns")
        .Field("bornArea", &BornItemManager::bornArea)
        .Describe("spawn point: new items become its children")
        .Field("itemList", &BornItemManager::itemList)
        .Describe("item templates, drawn with equal probability (list one twice to make it twice as likely)")
        .Field("currentTime", &BornItemManager::currentTime);
    registry.Add<Mouth>("Mouth").Field("mouthTrigger", &Mouth::mouthTrigger);
    // A file may leave character unset, as the trigger looks for it on its first frame.
    registry.Add<MouthTrigger>("MouthTrigger").Field("character", &MouthTrigger::character);

    // A Field binds to the member itself, while a Property names a getter and a setter, so a write
    // through it runs the setter's code. IsShowEmoji goes by the methods IsShowEmojiValue and
    // SetIsShowEmojiValue.
    registry.Add<Character>("Character")
        .Field("oriPosX", &Character::oriPosX)
        .Field("kissDistance", &Character::kissDistance)
        .Field("kissSpeed", &Character::kissSpeed)
        .Field("oriKissSpeed", &Character::oriKissSpeed)
        .Field("needItemType", &Character::needItemType)
        .Field("ani", &Character::ani)
        .Field("mouth", &Character::mouth)
        .Field("particleMouthArea", &Character::particleMouthArea)
        .Field("particleKissArea", &Character::particleKissArea)
        .Field("particleKiss", &Character::particleKiss)
        .Field("emojiImg", &Character::emojiImg)
        .Field("emojiList", &Character::emojiList)
        .Field("tempTime", &Character::tempTime)
        .Property("IsKiss", &Character::IsKiss, &Character::SetIsKiss)
        .Property("IsKissHide", &Character::IsKissHide, &Character::SetIsKissHide)
        .Property("CurrentKissMoveX", &Character::CurrentKissMoveX, &Character::SetCurrentKissMoveX)
        .Property("TargetKissMoveX", &Character::TargetKissMoveX, &Character::SetTargetKissMoveX)
        .Property("IsGetMouth", &Character::IsGetMouth, &Character::SetIsGetMouth)
        .Property("IsGetMouthInHide", &Character::IsGetMouthInHide, &Character::SetIsGetMouthInHide)
        .Property("KissAniPercent", &Character::KissAniPercent, &Character::SetKissAniPercent)
        .Property("HugAniPercent", &Character::HugAniPercent, &Character::SetHugAniPercent)
        .Property("NeedSeparate", &Character::NeedSeparate, &Character::SetNeedSeparate)
        .Property("IsShowEmoji", &Character::IsShowEmojiValue, &Character::SetIsShowEmojiValue)
        .Op("InitEmoji", &Character::InitEmoji)
        .Op("DelayReKiss", &Character::DelayReKiss)
        .Op("GoToBed", &Character::GoToBed)
        .Op("Mode1IsFailed", &Character::Mode1IsFailed);
    // Both sexes give just a name and a base; the shared fields are listed once, on Character.
    AddCharacterSex<Character_Man>(registry, "Character_Man");
    AddCharacterSex<Character_Women>(registry, "Character_Women");
    registry.Add<CharacterKissEvent>("CharacterKissEvent").Op("KissEndEvent", &CharacterKissEvent::KissEndEvent);

    // The private latch isKissNow_ is not listed, so a file cannot set it.
    registry.Add<PlayerController>("PlayerController")
        .Field("leftChara", &PlayerController::leftChara)
        .Field("rightChara", &PlayerController::rightChara);
    // The characters are keyed man and women here, so an entry written for PlayerController does
    // not fit this type.
    registry.Add<TestController>("TestController")
        .Field("man", &TestController::man)
        .Field("women", &TestController::women);
    registry.Add<PlayerController_Hide>("PlayerController_Hide")
        .Field("leftChara", &PlayerController_Hide::leftChara)
        .Field("rightChara", &PlayerController_Hide::rightChara);
    // A file that leaves out kissSpeed or lerpSpeed keeps the class defaults, 0.01 and 10.
    // KissAniPercentMethod takes a float and the other two operations a bool, so an event handler
    // calling one of them must give a matching "arg".
    registry.Add<TestController_Hide>("TestController_Hide")
        .Field("kissSpeed", &TestController_Hide::kissSpeed)
        .Field("lerpSpeed", &TestController_Hide::lerpSpeed)
        .Field("leftChara", &TestController_Hide::leftChara)
        .Field("rightChara", &TestController_Hide::rightChara)
        .Op("KissAniPercentMethod", &TestController_Hide::KissAniPercentMethod)
        .Op("CharacterIsKissHide", &TestController_Hide::CharacterIsKissHide)
        .Op("CharacterIsGetMouthInHide", &TestController_Hide::CharacterIsGetMouthInHide);
    // Lets files name TestFactory; without the entry they would fail with an unknown component
    // type.
    registry.Add<TestFactory>("TestFactory");

    registry.Add<LevelFeedback>("LevelFeedback")
        .Field("levelLabel", &LevelFeedback::levelLabel)
        .Field("hint", &LevelFeedback::hint)
        .Field("wanted", &LevelFeedback::wanted)
        .Field("wantedSeconds", &LevelFeedback::wantedSeconds)
        .Field("wantedKey", &LevelFeedback::wantedKey)
        .Field("wantedText", &LevelFeedback::wantedText)
        .Field("perfectRun", &LevelFeedback::perfectRun)
        .Field("perfectText", &LevelFeedback::perfectText)
        .Field("ouchText", &LevelFeedback::ouchText)
        .Op("OnKiss", &LevelFeedback::OnKiss)
        .Op("OnLevelEnd", &LevelFeedback::OnLevelEnd);
    // The loader tests a file's number against Range with both ends allowed: a totalScore of 1 or
    // 1000000 loads, 0 fails the file. Score and the outcome flags are properties, so setting them
    // goes through GameManager's setters and not straight to a member.
    registry.Add<GameManager>("GameManager")
        .Field("cam1", &GameManager::cam1)
        .Describe("gameplay virtual camera, switched off at the end of go-to-bed")
        .Field("cam2", &GameManager::cam2)
        .Describe("bed virtual camera, switched on at the end of go-to-bed")
        .Field("totalScore", &GameManager::totalScore)
        .Range(1, 1000000)
        .Describe("the score that wins the level (tap-to-kiss levels start at 12)")
        .Field("mode2SscoreAddSpeed", &GameManager::mode2SscoreAddSpeed)
        .Describe("hold-to-kiss: points added every frame while the mouths touch")
        .Field("isMode2", &GameManager::isMode2)
        .Describe("hold to kiss instead of tap to kiss")
        .Field("heartInBedParticle", &GameManager::heartInBedParticle)
        .Field("man", &GameManager::man)
        .Field("women", &GameManager::women)
        .Field("characterArea", &GameManager::characterArea)
        .Field("treckArea", &GameManager::treckArea)
        .Field("bed", &GameManager::bed)
        .Property("Score", &GameManager::Score, &GameManager::SetScore)
        .Property("IsFailed", &GameManager::IsFailed, &GameManager::SetIsFailed)
        .Property("IsSuccess", &GameManager::IsSuccess, &GameManager::SetIsSuccess)
        .Property("IsGoToBed", &GameManager::IsGoToBed, &GameManager::SetIsGoToBed)
        .Op("ReStartGame", &GameManager::ReStartGame)
        .Op("NextGame", &GameManager::NextGame)
        .Op("InitCallback", &GameManager::InitCallback)
        .Op("OnHideStage", &GameManager::OnHideStage);
}

}  // namespace game
