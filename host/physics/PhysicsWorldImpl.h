#pragma once
// Inside the physics world: the Bullet objects behind the volumes, bodies and joints. Only
// PhysicsWorld.cpp (detection) and Simulation.cpp (rigid bodies) include this.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "host/GameObject.h"
#include "host/physics/Collider.h"
#include "host/physics/Joint.h"
#include "host/physics/Overlap.h"
#include "host/physics/PhysicsWorld.h"

namespace host {

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// from.slerp(to, t), to the bit. At the end of a glide (t = 1, nearly every frame) Bullet's
// weights are sin(0) / sin(a) = 0 and sin(+-a) / sin(a) = +-1 exactly, so the angle need not be
// worked out.
inline btQuaternion GlideTurn(const btQuaternion& from, const btQuaternion& to, btScalar t) {
    if (t != btScalar(1)) return from.slerp(to, t);
    const btScalar product = from.dot(to) / btSqrt(from.length2() * to.length2());
    if (!(btFabs(product) < btScalar(1.0 - SIMD_EPSILON))) return from;
    const btScalar s0 = btScalar(0), s1 = product < 0 ? btScalar(-1) : btScalar(1);
    return btQuaternion(from.x() * s0 + to.x() * s1, from.y() * s0 + to.y() * s1, from.z() * s0 + to.z() * s1,
                        from.w() * s0 + to.w() * s1);
}

// a * b, the very operations of Bullet's operator* (left a call by the compiler) inline: each
// kinematic body composes its glide's end every step.
[[gnu::always_inline]] inline btTransform Compose(const btTransform& a, const btTransform& b) {
    const btMatrix3x3& m1 = a.getBasis();
    const btMatrix3x3& m2 = b.getBasis();
    return btTransform(btMatrix3x3(m2.tdotx(m1[0]), m2.tdoty(m1[0]), m2.tdotz(m1[0]), m2.tdotx(m1[1]),
                                   m2.tdoty(m1[1]), m2.tdotz(m1[1]), m2.tdotx(m1[2]), m2.tdoty(m1[2]),
                                   m2.tdotz(m1[2])),
                       a(b.getOrigin()));
}

// Size of a volume of that kind in the world (world scale applied): box half extents; sphere
// radius in x; capsule radius, half the distance between the cap centres, and the axis.
Vec3 WorldDims(const Collider& collider, ColliderShape kind);
// The collider's own size fields (box size; sphere radius; capsule radius, height, direction).
Vec4 SizeFields(const Collider& collider, ColliderShape kind);
// A capsule of those dims along its axis.
std::unique_ptr<btConvexInternalShape> MakeCapsule(Vec3 dims);

// A body found by id, remembered while no body is added or removed.
struct PhysicsWorld::BodyLink {
    ComponentId id;
    uint64_t version = UINT64_MAX;  // PhysicsWorld::bodiesVersion_ it was found at
    Body* body = nullptr;
};

// The surface of a solid volume, as its shape's user pointer, read as contacts are made.
struct SolidSurface {
    float friction = 0.0f;
    float bounciness = 0.0f;
};

// One collider: its placement for detection, and its solid shape in the simulation.
struct PhysicsWorld::Volume {
    Collider* collider = nullptr;  // which removes the volume before it is freed
    // Whether it takes part, found once per step for both halves (no handler runs in between to
    // change it).
    bool taking = false;
    // --- detection, as of the last sync ---
    ComponentId id;
    ObjectId object;  // its collider's, for life
    ComponentId body;  // attached rigid body
    int layer = 0;
    bool trigger = false;
    bool active = false;  // takes part in detection
    ColliderShape kind = ColliderShape::Box;
    // What the placement was worked out from; while they hold the volume has not moved.
    bool placed = false;
    uint32_t poseVersion = 0;
    Vec3 center{0.0f};
    Vec4 size{0.0f};  // SizeFields
    PlacedShape placement;
    Vec3 dims{0.0f};          // WorldDims it was placed at
    uint32_t placements = 0;  // counts changes of `placement`
    // By this step: the simulation's sync places the solid volumes it works out again (it needs
    // the same world size and centre), detection the rest.
    bool placedNow = false;
    // Exact tests against volumes of a higher id, kept while neither is placed again: volumes
    // at rest (the stage, props, a foot standing still) are not tested again step after step.
    struct Tested {
        ComponentId other;
        uint32_t placements = 0, otherPlacements = 0;
        bool keeperFirst = false;  // the order the two were tested in (the test's rounding follows it)
        bool touching = false;
    };
    std::vector<Tested> tested;
    size_t testedNext = 0;  // the entry given up next once there are kMaxTested
    // The rigid body it belongs to, found again when a rigid body is made or destroyed or an
    // object changes parent (items coming and going leave it).
    uint64_t attachedBodies = UINT64_MAX;     // PhysicsWorld::bodiesVersion_ it was found at
    uint64_t attachedHierarchy = UINT64_MAX;  // Engine::HierarchyVersion it was found at
    Rigidbody* attachedBody = nullptr;

    // --- simulation, while the volume is solid ---
    SolidSurface surface;
    std::unique_ptr<btConvexInternalShape> solid;
    Vec3 solidDims{0.0f};
    btCollisionObject fixed;  // the static obstacle, for a volume without a rigid body
    bool fixedInWorld = false;
    // Placed since Bullet last saw its bounds: they are refreshed before a step that runs.
    bool fixedBoundsStale = false;
    uint32_t fixedPoseVersion = 0;  // of the object when `fixed` was last placed
    Vec3 fixedCenter{0.0f};
    // What `fixed`'s pose is made of (Pose(centre, rotation)). A move reaches Bullet only before
    // a step that runs or the obstacle leaving the world, the only readers of its pose.
    Vec3 fixedAt{0.0f};
    Quat fixedTurn{1.0f, 0.0f, 0.0f, 0.0f};
    bool fixedPosePending = false;
    ComponentId partOf;  // the body whose compound holds `solid`
    BodyLink owner;      // the body the solid shape belongs to
    // What the last sync of the solid read; while it all holds (statics and sleeping bodies)
    // there is nothing to do but hand the same part to the body.
    struct SolidInputs {
        uint32_t pose = 0, ownerPose = 0;
        ComponentId body;
        Vec3 center{0.0f};
        Vec4 size{0.0f};
        float friction = 0.0f, bounciness = 0.0f;
        int layer = 0;
        bool operator==(const SolidInputs&) const = default;
    };
    bool synced = false;
    SolidInputs syncedFrom;
    btTransform partLocal;  // as last handed to the body
};

// One rigid body: a compound of its solid volumes, centred on the centre of mass.
struct PhysicsWorld::Body {
    struct Part {
        ComponentId collider;
        const btCollisionShape* shape = nullptr;
        btTransform local;  // in the object's frame (object scale applied)
        // The same volume, placed the same within the slack of SameSize (Simulation.cpp).
        bool Matches(const Part& o) const;
    };

    ComponentId id;
    // Its component, which removes the body before it is freed.
    Rigidbody* component = nullptr;
    // Whether it is dynamic and taking part, found at the start of each simulation step.
    bool dynamic = false;
    btCompoundShape compound{false};  // a handful of children: no tree
    std::unique_ptr<btRigidBody> rb;
    std::vector<Part> parts;   // as built
    std::vector<Part> wanted;  // gathered by this sync
    bool WantedAsBuilt() const;  // each wanted part Matches the one built
    bool StillAsBuilt();         // WantedAsBuilt, without comparing parts gathered as before
    // `wanted` matched `parts` when last compared, and no part of it was worked out since.
    bool partsHeld = false;
    bool dirty = true;         // rebuild at the next sync whatever else holds
    btTransform principal = btTransform::getIdentity();  // centre-of-mass frame in the object's frame
    float inner = 0.0f;  // smallest distance from a part's middle to its surface (the CCD core)
    int revision = 0;    // counts rebuilds; joints made against an older one are remade
    bool inWorld = false;
    bool linked = false;  // a joint ties it to a dynamic body (as of this sync)
    bool kinematic = false;
    float mass = 0.0f;
    int layer = 0;
    Vec3 dampedFor{-1.0f};  // drag, angular drag and step the damping was last worked out for
    // Local pose last written to the object: a different one means code moved the object.
    Vec3 writtenPosition{0.0f};
    Quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    ObjectId writtenParent;
    // Kinematic glide over the frame's steps.
    btTransform glideFrom, glideTo;
    Vec3 gravity{0.0f};  // as last given to Bullet
    bool gravitySet = false;
    // The motion of its last glide without a step: its velocity is worked out from it only
    // when read (Rigidbody::Velocity), Bullet's own way.
    // They stay in `rb` (its interpolation and world transforms) until the next glide, which is
    // followed by the next WriteBack, or a rebuild, which works the velocity out first.
    bool motionKept = false;
    btScalar motionStep = 0.0f;
    // Its bounds as Quiet last worked them out, and what they follow from: a sleeping body
    // neither moves nor changes shape, and a rebuild changes its compound in place. A pose
    // changes only in a step (Sim::steps) or as an update of the Bullet body.
    bool boundsKept = false;
    int boundsRevision = 0;
    const btCollisionShape* boundsShape = nullptr;
    uint64_t boundsSteps = 0;
    int boundsUpdate = 0;
    btVector3 boundsLo, boundsHi;
    void Bounds(btVector3& lo, btVector3& hi, uint64_t steps);
};

// What a joint was built from; a change rebuilds it.
struct JointSetup {
    int kind = 0;  // 1 cone-twist, 2 hinge
    ComponentId other;
    Vec3 anchor{0.0f}, axis{0.0f}, swingAxis{0.0f};
    float limitA = 0.0f, limitB = 0.0f, limitC = 0.0f;
    bool limits = false;
    bool operator==(const JointSetup&) const = default;
    // Whether the rest pose taken for `o` still holds.
    bool SamePose(const JointSetup& o) const {
        return kind == o.kind && other == o.other && anchor == o.anchor && axis == o.axis &&
               swingAxis == o.swingAxis;
    }
};

struct PhysicsWorld::JointRecord {
    ComponentId id;
    int kind = 0;  // JointSetup::kind of its class; 0 for a class the world does not build
    std::unique_ptr<btTypedConstraint> constraint;  // while it is in the world
    JointSetup setup;  // as built
    ComponentId own, other;
    int ownRevision = 0, otherRevision = 0;
    // The rigid body on the joint's object.
    uint64_t ownBodyFor = UINT64_MAX;  // PhysicsWorld::bodiesVersion_ it was found at
    Rigidbody* ownBody = nullptr;
    BodyLink ownLink, otherLink;
    Joint* joint = nullptr;  // which removes the record before it is freed
    // Found by this step's body sync, for the joint sync after it.
    Body* ownRecord = nullptr;
    // The rest pose: the joint's frame in each side's object frame (the world's for no body).
    bool posed = false;
    JointSetup posedFor;
    btTransform ownFrame, otherFrame;
};

struct PhysicsWorld::Sim {
    struct PairFilter : btOverlapFilterCallback {
        const PhysicsWorld* owner = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    Sim();
    Body* FindBody(ComponentId id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }

    // Bodies asleep on an object that is leaving the world would hang in the air: they wake.
    void WakeSleepersNear(const btCollisionObject& leaving);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;
    std::vector<std::unique_ptr<Body>> bodies;  // in creation order
    // The bodies in the Bullet world, in creation order, gathered again after a body joins or
    // leaves it (ragdoll limbs waiting as animated triggers stay out and cost the steps nothing).
    std::vector<Body*> present;
    bool presentStale = false;
    std::unordered_map<ComponentId, Body*> byId;
    std::vector<std::unique_ptr<JointRecord>> joints;  // in creation order
    std::vector<std::pair<btVector3, btVector3>> sleeperBounds;  // Quiet's scratch
    // Stands in for a kinematic body whose velocity is worked out after the fact.
    btRigidBody motionProbe{btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, nullptr)};
    double pending = 0.0;  // scaled seconds not yet stepped
    uint64_t steps = 0;    // Bullet steps run
    bool staleFixed = false;  // some static volume has fixedBoundsStale or fixedPosePending
    bool idle = false;     // steps were skipped for want of a dynamic body
};

struct PhysicsWorld::Impl {
    ~Impl();

    std::unordered_map<ComponentId, std::unique_ptr<Volume>> volumes;
    // Detection's sweep: the taking-part volumes by the lower end of their bounds along the axis
    // they are most spread over, kept sorted from frame to frame (mostly in order already).
    std::vector<Volume*> sweep;
    int sweepAxis = 0;
    std::unique_ptr<Sim> sim;  // made with the first rigid body or joint
};

inline Rigidbody* PhysicsWorld::AttachedBody(Volume& v, const Collider& collider) {
    if (v.attachedBodies != bodiesVersion_ || v.attachedHierarchy != engine_.HierarchyVersion()) {
        v.attachedBody = collider.AttachedRigidbody();
        v.attachedBodies = bodiesVersion_;
        v.attachedHierarchy = engine_.HierarchyVersion();
    }
    return v.attachedBody;
}

inline PhysicsWorld::Body* PhysicsWorld::FindBody(ComponentId id, BodyLink& link) const {
    if (link.version != bodiesVersion_ || !(link.id == id)) {
        link.id = id;
        link.body = impl_->sim->FindBody(id);
        link.version = bodiesVersion_;
    }
    return link.body;
}

inline bool PhysicsWorld::Place(Volume& v, const Collider& c, const Vec4& size) {
    // Its world size follows from the size fields and the pose (world scale) alone. Most volumes
    // of a step hold still: the check stays with the caller, the placing is a call.
    if (v.placed && v.poseVersion == c.Object().PoseVersion() && SameBits(v.center, c.center) &&
        SameBits(v.size, size))
        return false;
    PlaceAgain(v, c, size);
    return true;
}

inline Rigidbody* PhysicsWorld::OwnBody(JointRecord& j, const Joint& joint) {
    // The joint's own object's first body: another is found only once a body is made or destroyed.
    if (j.ownBodyFor != bodiesVersion_) {
        j.ownBody = joint.Object().GetComponent<Rigidbody>();
        j.ownBodyFor = bodiesVersion_;
    }
    return j.ownBody;
}

}  // namespace host
