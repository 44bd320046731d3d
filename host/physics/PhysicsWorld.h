#pragma once
// The physics of one engine, made on first use (a collider, rigid body or joint being created, or
// a query). Every frame, in FramePhase::Physics, it
//   1. simulates the rigid bodies (when there are any): the frame's scaled time is cut into fixed
//      steps of kFixedStep seconds, the remainder carried to the next frame, so the results do
//      not depend on the frame rate. A frame runs as many steps as fit, none when less than one
//      step has built up; a frame longer than kMaxSubSteps steps runs kMaxSubSteps equal steps
//      that cover it (the world keeps pace with the clock at the cost of coarser steps). While no
//      dynamic body takes part the steps are skipped, as nothing could move. Before
//      the steps every change of bodies, colliders, joints and flags is taken in; kinematic
//      bodies glide to their objects' poses over the steps; after them every dynamic body's pose
//      is written to its object, parents before children. Solid volumes collide, with friction
//      and bounciness; joints hold; see Rigidbody.h, Collider.h, Joint.h;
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
// The layer matrix also decides which solid volumes collide; a body collides on its own object's
// layer. A static volume (no rigid body) is meant to stay put: moving one does not wake bodies
// asleep on it (give it a kinematic body instead).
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
class Joint;
class Rigidbody;

class PhysicsWorld : public EngineService {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;
    static constexpr int kMaxSubSteps = 8;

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

    // Acceleration of bodies that use gravity.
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
    // Rigid bodies (re)built in the simulation so far: a body is built again only when its
    // parts, kind, mass or layer change (a size drifting by under a per cent is no change).
    uint64_t BodyBuilds() const { return bodyBuilds_; }
    // One frame's physics now (the frame hook calls it; tests may too).
    void Step();

private:
    friend class Collider;
    friend class Joint;
    friend class Rigidbody;
    struct Impl;
    struct Volume;
    struct Sim;
    struct Body;
    struct JointRecord;
    struct BodyLink;
    struct PairKey {
        ComponentId a, b;  // a before b
        bool operator==(const PairKey&) const = default;
    };

    static bool PairLess(const PairKey& x, const PairKey& y);
    void AddCollider(Collider& collider);
    void RemoveCollider(ComponentId id);
    void AddBody(Rigidbody& body);
    void RemoveBody(ComponentId id);
    // Works out the velocity of a body whose glide was left for its reading (see WriteBack).
    void SettleVelocity(const Rigidbody& body);
    void AddJoint(Joint& joint);
    void RemoveJoint(ComponentId id);
    Collider* Resolve(ComponentId id) const;
    Rigidbody* AttachedBody(Volume& v, const Collider& collider);
    // The simulation's body of that id, remembered in `link` while no body is made or destroyed.
    Body* FindBody(ComponentId id, BodyLink& link) const;
    Rigidbody* OwnBody(JointRecord& j, const Joint& joint);
    static bool Participates(const Component* component) {
        return component && component->IsActiveAndEnabled() && !component->Object().IsDestroyPending();
    }
    // Whether a pair of volumes gives contacts, from their state at the last sync.
    bool Counts(const Volume& a, const Volume& b) const;

    // --- simulation (PhysicsWorld.cpp) ---
    Sim& Simulation();
    void Simulate(float dt);
    void SyncSolids();
    void SyncBodies(double step);  // step: seconds of each of this frame's steps
    void SyncJoints();
    void WriteBack(bool stepped, double h);
    // Whether the coming steps could move nothing but the kinematic bodies.
    bool Quiet();
    void RebuildBody(Body& body, Rigidbody& component);
    void DropJointsOf(const Body& body);
    void LeaveStatic(Volume& v);
    // Hands Bullet a static obstacle's pose held back since it moved.
    void PlaceFixed(Volume& v);
    // Takes a volume's shape out of its body (which leaves the world until rebuilt).
    void DetachPart(Volume& v);

    // --- detection ---
    void FindColliders();
    void SyncVolumes();
    // Places the volume for detection if its pose, centre or size (SizeFields) changed since it
    // was; true when it did.
    bool Place(Volume& v, const Collider& c, const Vec4& size);
    // Places it, whatever held.
    [[gnu::noinline]] static void PlaceAgain(Volume& v, const Collider& c, const Vec4& size);
    // The touching pairs into `out`, sorted; false (and `out` left unsorted) when they are the
    // pairs `touching_` holds already.
    bool CollectPairs(std::vector<PairKey>& out);
    // The sweep's pairs in sweep order, along axis kAxis.
    template <int kAxis>
    void WalkSweep(std::vector<PairKey>& out);
    static bool Touching(Volume& a, Volume& b);
    void Deliver(const PairKey& pair, bool enter);
    void DeliverSide(ObjectId object, ComponentId other, bool enter);

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    uint32_t layerMatrix_[32];
    bool simMatrixChanged_ = false;  // the simulation's pairs are to be asked again
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<PairKey> touching_;  // sorted
    struct {
        std::vector<PairKey> current, exits, enters;
        // The last sweep's pairs as found and as sorted: the same pairs found in the same order
        // (volumes touching for good) need no sorting.
        std::vector<PairKey> found, foundSorted;
        bool foundHeld = false;  // touching_ is foundSorted
    } scratch_;  // Step's lists, kept for their capacity
    uint64_t bodyBuilds_ = 0;
    uint64_t bodiesVersion_ = 0;  // counts rigid bodies made and destroyed
};

}  // namespace host
