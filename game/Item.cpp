/*
 * Animates an item's life by scale tweens: ShowSelf pops it in and sets isShow, which lets
 * ItemMove start, and DestroySelf swells it, shrinks it and removes the object. Both work from the
 * scale stored by OnEnable. Each tween callback holds a host::Ref, because the item may be
 * destroyed before the tween ends.
 */
#include "game/Item.h"

#include "game/Character.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "host/TweenShortcuts.h"
#include "host/particles/Cloth.h"
#include "host/physics/Collider.h"

const host::EnumInfo& host::EnumTraits<game::Item::ItemType>::Info() {
    static const EnumInfo info{"ItemType", {{"Good", 0}, {"Bad", 1}}};
    return info;
}

namespace game {

// Must run while the object still has its template scale, since ShowSelf zeroes the live one and
// every later size derives from this copy.
void Item::OnEnable() { oriScale_ = Object().LocalScale(); }

const std::string& Item::KindName() const {
    static const std::string unknown = "Item";
    // The cast reaches Component::Type(), which Item hides with its own Type() returning Good or
    // Bad.
    const host::TypeInfo* type = static_cast<const host::Component&>(*this).Type();
    return type ? type->name : unknown;
}

void Item::DelayDestroySelf(float time) { CallLater("DestroySelf", time); }

void Item::CloseCollider() {
    if (auto* sphere = GetComponent<host::SphereCollider>()) {
        sphere->SetEnabled(false);
    } else if (auto* box = GetComponent<host::BoxCollider>()) {
        box->SetEnabled(false);
    }
}

void Item::SetCloth(bool on) {
    // Templates without cloth simply pop without it.
    if (auto* cloth = Object().GetComponentInChildren<host::Cloth>(true)) cloth->SetEnabled(on);
}

// With template scale 1 and f = 0.8, the item grows to 1.2 and settles at 0.8 / 1.2, about 0.67.
// As 0.8 is at least 0.5, its next pop draws f from 0.05 to 0.1 and settles below 0.09. Cloth
// stays off while the scale changes and returns with the final size.
void Item::ShowSelf() {
    host::Engine& engine = GetEngine();
    SetCloth(false);
    float f = engine.Rand().Range(0.1f, 1.0f);
    // An item that last popped large pops tiny.
    if (lastTempScale_ >= 0.5f) f = engine.Rand().Range(0.05f, 0.1f);
    Object().SetLocalScale(host::Vec3(0.0f));

    const host::Ref<Item> self(this);
    host::ScaleTo(engine.Tweens(), Object(), oriScale_ * maxScale_, 0.3f).OnComplete([self, f] {
        Item* item = self.Get();
        if (!item) return;
        host::ScaleTo(item->GetEngine().Tweens(), item->Object(), item->oriScale_ / item->maxScale_ * f, 0.2f)
            .OnComplete([self, f] {
                Item* shown = self.Get();
                if (!shown) return;
                shown->isShow = true;
                shown->lastTempScale_ = f;
                shown->SetCloth(true);
            });
    });
}

void Item::DestroySelf() {
    host::LogLine("in");
    host::Tweener& tweens = GetEngine().Tweens();
    const host::Ref<Item> self(this);
    host::ScaleTo(tweens, Object(), oriScale_ * 1.5f, 0.2f).OnComplete([self] {
        Item* item = self.Get();
        if (!item) return;
        host::ScaleTo(item->GetEngine().Tweens(), item->Object(), host::Vec3(0.0f), 0.3f).OnComplete([self] {
            Item* gone = self.Get();
            // Several destroy animations may run on one item; the first to end destroys it.
            if (!gone || gone->Object().IsDestroyPending()) return;
            host::Engine& engine = gone->GetEngine();
            if (engine.GetTrace().Enabled())
                engine.GetTrace().Event("destroy").Field("name", gone->Object().Name()).Field("kind", gone->KindName());
            engine.Destroy(&gone->Object());
        });
    });
}

// Does nothing until a character has been recorded as collector, or when the template has no
// particle.
void Item::PlayParticleAtMouth() {
    Character* character = currentCharacter.Get();
    if (!character || !particleSelf) return;
    host::GameObject* area = character->particleMouthArea.Get();
    if (host::GameObject* particle = GetEngine().Instantiate(*particleSelf, area))
        particle->SetLocalPosition(host::Vec3(0.0f));
}

}  // namespace game
