/*
 * Gives each kind of item its own class, so that KindName can tell them apart, while all behaviour
 * stays in Item. Callers holding an Item reach the overrides virtually: Type sorts the item as
 * Good or Bad, and PlaySelfParticle forwards to the shared PlayParticleAtMouth.
 */
#pragma once
// The nine item kinds. Each only states its kind and plays its particle at the mouth; score, look,
// particle and size are authored in its template.

#include "game/Item.h"

namespace game {

class Item_Good : public Item {
public:
    ItemType Type() const override { return ItemType::Good; }
    void PlaySelfParticle() override { PlayParticleAtMouth(); }
};

// Behaves exactly like Item_Good; only the class differs, and with it the registered name.
class Item_Heart : public Item {
public:
    ItemType Type() const override { return ItemType::Good; }
    void PlaySelfParticle() override { PlayParticleAtMouth(); }
};

class Item_AcanthoSphere : public Item {
public:
    ItemType Type() const override { return ItemType::Bad; }
    void PlaySelfParticle() override { PlayParticleAtMouth(); }
};

class Item_Bad : public Item {
public:
    ItemType Type() const override { return ItemType::Bad; }
    void PlaySelfParticle() override { PlayParticleAtMouth(); }
};

class Item_MushRoom : public Item {
public:
    ItemType Type() const override { return ItemType::Bad; }
    void PlaySelfParticle() override { PlayParticleAtMouth(); }
};

class Item_Plank : public Item {
public:
    ItemType Type() const override { return ItemType::Bad; }
    void PlaySelfParticle() override { PlayParticleAtMouth(); }
};

// Counts as Bad, so TypeValue() gives 1, the same as for Item_SawBlade and unlike Item_Heart,
// which gives 0.
class Item_Rose : public Item {
public:
    ItemType Type() const override { return ItemType::Bad; }
    void PlaySelfParticle() override { PlayParticleAtMouth(); }
};

class Item_SawBlade : public Item {
public:
    ItemType Type() const override { return ItemType::Bad; }
    void PlaySelfParticle() override { PlayParticleAtMouth(); }
};

class Item_Shit : public Item {
public:
    ItemType Type() const override { return ItemType::Bad; }
    void PlaySelfParticle() override { PlayParticleAtMouth(); }
};

}  // namespace game
