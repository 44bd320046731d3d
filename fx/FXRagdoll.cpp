/*
 * Switches a character between animation and ragdoll by pushing flags to one shared list of rigid
 * bodies. SetEnableRagdoll is the main path: it sets the bodies and their colliders, toggles the
 * animator and the rig, then drops or restores the accessories. FindObjects fills the list from
 * rigRoot, and RemoveAll strips the listed bodies from their limbs. References that no longer
 * resolve are skipped throughout.
 */
#include "fx/FXRagdoll.h"

#include "fx/FXUtils.h"
#include "host/Engine.h"
#include "host/Trace.h"
#include "host/physics/Collider.h"
#include "host/physics/Joint.h"

namespace fx {

void FXRagdoll::SetIsKinematic(bool value) {
    isKinematic_ = value;
    for (const host::Ref<host::Rigidbody>& ref : rigidbodies)
        if (host::Rigidbody* body = ref.Get()) body->SetIsKinematic(value);
}

void FXRagdoll::SetIsTrigger(bool value) {
    isTrigger_ = value;
    for (const host::Ref<host::Rigidbody>& ref : rigidbodies)
        if (host::Rigidbody* body = ref.Get())
            if (host::Collider* volume = body->GetComponent<host::Collider>()) volume->SetIsTrigger(value);
}

void FXRagdoll::SetCollisionDetecionMode(host::CollisionDetectionMode value) {
    collisionDetecionMode_ = value;
    for (const host::Ref<host::Rigidbody>& ref : rigidbodies)
        if (host::Rigidbody* body = ref.Get()) body->SetCollisionDetectionMode(value);
}

void FXRagdoll::SetEnableRagdoll(bool value) {
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled()) trace.Event("ragdoll").Field("object", Object().Name()).Field("on", value);
    enableRagdoll_ = value;
    // Goes through the setters, so the stored isKinematic_ and isTrigger_ change too: switching on
    // leaves both false, whatever was set before.
    SetIsKinematic(!value);
    SetIsTrigger(!value);
    if (host::Animator* a = animator.Get()) a->SetEnabled(!value);
    if (host::RigBuilder* rig = rigBuilder.Get()) rig->SetEnabled(!value);
    if (value) {
        Detach();
    } else {
        for (const host::ObjectRef& ref : detachableObjects)
            if (host::GameObject* accessory = ref.Get()) accessory->SetActive(true);
    }
}

void FXRagdoll::Detach() {
    host::Engine& engine = GetEngine();
    for (const host::ObjectRef& ref : detachableObjects) {
        host::GameObject* accessory = ref.Get();
        if (!accessory) continue;
        // Ends the whole loop, not just this step: with A, B and C listed and B inactive, only A
        // is dropped. Switching on twice in a row makes no second set of copies either, because
        // the first call deactivated the accessory the second one meets first.
        if (!accessory->ActiveSelf()) return;
        host::GameObject* copy = engine.Clone(*accessory);
        // The copy is a plain loose object: no effect playback or self-destruction of its own.
        if (FXUtils* utils = copy->GetComponent<FXUtils>()) engine.DestroyComponentNow(utils);
        if (host::Rigidbody* body = copy->GetComponent<host::Rigidbody>()) body->SetIsKinematic(false);
        copy->SetPosition(accessory->Position());
        copy->SetRotation(accessory->Rotation());
        // Comes after the cloning, so the copy is taken while the accessory is still active.
        accessory->SetActive(false);
        host::Trace& trace = engine.GetTrace();
        if (trace.Enabled()) trace.Event("detach").Field("object", accessory->Name());
    }
}

void FXRagdoll::FindObjects() {
    host::GameObject* root = rigRoot.Get();
    if (!root) return;
    std::vector<host::Rigidbody*> found;
    root->GetComponentsInChildren(found);
    // Replaces the list, so bodies entered by hand are lost and finding none leaves it empty.
    // Without a rigRoot the early return keeps the old list.
    rigidbodies.assign(found.begin(), found.end());
    if (!animator) animator = GetComponent<host::Animator>();
}

void FXRagdoll::RemoveAll() {
    host::Engine& engine = GetEngine();
    for (const host::Ref<host::Rigidbody>& ref : rigidbodies) {
        host::Rigidbody* body = ref.Get();
        if (!body) continue;
        host::GameObject& limb = body->Object();
        if (host::Collider* volume = limb.GetComponent<host::Collider>()) engine.DestroyComponentNow(volume);
        if (host::Joint* joint = limb.GetComponent<host::Joint>()) engine.DestroyComponentNow(joint);
        // The body goes last, since the limb's collider and joint are reached through it. The list
        // itself keeps its entries.
        engine.DestroyComponentNow(body);
    }
}

void RegisterFXRagdoll(host::TypeRegistry& registry) {
    using R = FXRagdoll;
    // Fields bind straight to the members, properties to the setters: writing isKinematic only
    // stores a flag, writing IsKinematic also updates the bodies.
    registry.Add<R>("FXRagdoll")
        .Field("animator", &R::animator)
        .Field("rigBuilder", &R::rigBuilder)
        .Field("rigidbodies", &R::rigidbodies)
        .Field("detachableObjects", &R::detachableObjects)
        .Field("rigRoot", &R::rigRoot)
        .Field("isKinematic", &R::isKinematic_)
        .Field("isTrigger", &R::isTrigger_)
        .Field("collisionDetecionMode", &R::collisionDetecionMode_)
        .Field("enableRagdoll", &R::enableRagdoll_)
        .Property("IsKinematic", &R::IsKinematic, &R::SetIsKinematic)
        .Property("IsTrigger", &R::IsTrigger, &R::SetIsTrigger)
        .Property("EnableRagdoll", &R::EnableRagdoll, &R::SetEnableRagdoll)
        .Op("FindObjects", &R::FindObjects)
        .Op("RemoveAll", &R::RemoveAll);
}

}  // namespace fx
