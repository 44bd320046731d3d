#pragma once
// The physics of one engine, made on first use (a collider or rigid body being created, or a
// query). Every frame, in FramePhase::Physics, it
//   1. integrates the non-kinematic rigid bodies (see Rigidbody.h),
//   2. places every volume at its object's world pose (position, rotation, world scale),
//   3. finds the touching pairs and compares them with the previous frame's,
//   4. delivers the exits, then the enters, each in pair order (lower collider id first), to
//      every component of each side's object (enabled or not, in the object's order), each side
//      being told the other collider.
// A pair counts when at least one volume is a trigger, the two layers collide (layer matrix),
// and the volumes are on different objects and not on the same rigid body.
// A volume that is switched off, deactivated or destroyed leaves its pairs silently: neither side
// gets an exit, and a volume switched on again inside another gets a fresh enter. A pair whose
// volume was switched off by an earlier handler in the same frame is dropped before delivery.
// A pair that stops counting while both volumes stay (trigger flag or layer changed) exits.
// Trace event `trigger` (`kind` "enter"/"exit", `a`, `b` object names) per delivered pair.

#include <cstdint>
#include <memory>
#include <vector>

#include "host/Handle.h"
#include "host/MathTypes.h"

#include "host/Engine.h"

namespace host {

class Collider;
class Engine;
class Rigidbody;

class PhysicsWorld : public EngineService {
public:
    // The engine's world, created now if it has none.
    static PhysicsWorld& Of(Engine& engine);
    // The engine's world, or null when none was made yet.
    static PhysicsWorld* Find(const Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Layers 0..31; every pair of layers collides until switched off (symmetric).
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    Vec3 Gravity() const { return gravity_; }
    void SetGravity(Vec3 g) { gravity_ = g; }

    // Active, enabled volumes on a layer of `layerMask` (bit n = layer n, 31 included) that
    // touch or overlap the sphere at their objects' current poses, sorted by component id;
    // triggers only when `includeTriggers`. The pointers are valid until the end of the frame
    // (destruction runs after it); keep Collider::Id() to hold one longer.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = -1,
                                         bool includeTriggers = true);

    // Pairs touching after the last step.
    size_t TouchingPairCount() const { return touching_.size(); }
    // One step now (the frame hook calls it; tests may too).
    void Step();

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;
    struct Volume;
    struct PairKey {
        ComponentId a, b;  // a before b
    };

    static const Volume* VolumeOf(const void* bulletObject);
    static bool PairLess(const PairKey& x, const PairKey& y);
    void AddCollider(Collider& collider);
    void RemoveCollider(ComponentId id);
    void AddBody(Rigidbody& body);
    void RemoveBody(ComponentId id);
    Collider* Resolve(ComponentId id) const;
    bool Participates(const Collider* collider) const;
    // Whether a pair of volumes gives contacts, from their state at the last sync.
    bool Counts(const Volume& a, const Volume& b) const;
    void SyncVolumes();
    void CollectPairs(std::vector<PairKey>& out);
    void Deliver(const PairKey& pair, bool enter);
    void DeliverSide(ObjectId object, ComponentId other, bool enter);

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    uint32_t layerMatrix_[32];
    bool matrixChanged_ = false;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<ComponentId> bodies_;
    std::vector<PairKey> touching_;  // sorted
};

}  // namespace host
