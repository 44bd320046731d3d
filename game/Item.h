#pragma once
// An object that travels between the two faces. It pops in with a random size, waits, travels down
// the track (ItemMove) and, once a mouth collects it, grows, shrinks away and is destroyed.

#include <cstdint>
#include <string>

#include "host/Component.h"
#include "host/Reflection.h"
#include "host/Refs.h"

namespace game {

class Character;

class Item : public host::Component {
public:
    enum class ItemType : int32_t { Good = 0, Bad = 1 };

    int score = 0;                          // points added to or taken from the level score
    bool isShow = false;                    // set when the pop-in has finished
    host::TemplateRef particleSelf;         // played at the collecting mouth; may be empty
    host::Ref<Character> currentCharacter;  // who collected the item last

    // The item's kind (hides Component::Type; use KindName for the registered class name).
    virtual ItemType Type() const { return ItemType::Good; }
    // Plays the item's own particle at the collecting character's mouth; the base does nothing.
    virtual void PlaySelfParticle() {}
    // Schedules DestroySelf after `time` seconds; each call schedules its own.
    virtual void DelayDestroySelf(float time);
    // Switches off the item's own contact volume: its sphere if it has one, else its box.
    virtual void CloseCollider();
    // Pops in: 0 -> 1.2x the template scale over 0.3 s, then to f/1.2 of it over 0.2 s.
    virtual void ShowSelf();
    // Grows to 1.5x, shrinks to nothing and destroys the item (0.5 s in all).
    void DestroySelf();

    // Registered class name of this item ("Item_Heart", ...).
    const std::string& KindName() const;
    // Size factor of the last completed pop-in (0 before the first).
    float LastTempScale() const { return lastTempScale_; }
    host::Vec3 OriScale() const { return oriScale_; }
    int TypeValue() const { return static_cast<int>(Type()); }

protected:
    void OnEnable() override;
    // What every kind's PlaySelfParticle does: particleSelf under the character's mouth area.
    void PlayParticleAtMouth();

private:
    void SetCloth(bool on);

    host::Vec3 oriScale_{1.0f};
    float maxScale_ = 1.2f;
    float lastTempScale_ = 0.0f;
};

}  // namespace game

template <>
struct host::EnumTraits<game::Item::ItemType> {
    static const host::EnumInfo& Info();
};
