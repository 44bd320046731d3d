// The rigid-body half of the physics world: Bullet's discrete dynamics world, fed from the
// components before the fixed steps and read back after them.

#include <algorithm>
#include <cmath>

#include "host/Engine.h"
#include "host/physics/Collider.h"
#include "host/physics/Joint.h"
#include "host/physics/PhysicsWorldImpl.h"
#include "host/physics/Rigidbody.h"

namespace host {

namespace {

// Bodies slower than this (m/s, rad/s) for kSleepAfter seconds fall asleep. Bullet's defaults
// suit bigger worlds than a stage measured in tens of centimetres, and its two seconds kept props
// at rest on the stage awake (a full step every frame) for the first two seconds of every level
// and after every blast.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.1f;
constexpr float kSleepAfter = 0.5f;
constexpr float kTinyMass = 1e-6f;
// A little resistance to rolling: round volumes in a compound (a capsule with another volume)
// otherwise pick up a roll from Bullet's contacts and keep gaining on it.
constexpr float kRollingFriction = 0.01f;

bool Less(ComponentId x, ComponentId y) {
    return x.index != y.index ? x.index < y.index : x.generation < y.generation;
}

btTransform Pose(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// An object's world pose without its scale.
btTransform PoseOf(const GameObject& o) { return Pose(o.Position(), o.Rotation()); }

// Contacts of solid volumes take the mean of the two surfaces. Bullet calls this for every new
// contact point of objects flagged CF_CUSTOM_MATERIAL_CALLBACK; the wrappers carry the touching
// (child) shapes, whose user pointers are the volumes' surfaces.
bool MixSurfaces(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                 const btCollisionObjectWrapper* b, int, int) {
    const auto* sa = static_cast<const SolidSurface*>(a->getCollisionShape()->getUserPointer());
    const auto* sb = static_cast<const SolidSurface*>(b->getCollisionShape()->getUserPointer());
    if (!sa || !sb) return false;
    point.m_combinedFriction = 0.5f * (sa->friction + sb->friction);
    point.m_combinedRestitution = 0.5f * (sa->bounciness + sb->bounciness);
    return true;
}

// The simulation's shape of a volume: with Bullet's collision margin (kept inside a box), which
// keeps resting contacts steady. The detection shapes have none.
std::unique_ptr<btConvexInternalShape> MakeSolid(ColliderShape kind, Vec3 dims) {
    switch (kind) {
        case ColliderShape::Box: return std::make_unique<btBoxShape>(ToBt(dims));
        case ColliderShape::Sphere: return std::make_unique<btSphereShape>(dims.x);
        case ColliderShape::Capsule: return MakeCapsule(dims);
    }
    return nullptr;
}

float ShapeVolume(ColliderShape kind, Vec3 dims) {
    constexpr float pi = 3.14159265f;
    const float r = dims.x;
    switch (kind) {
        case ColliderShape::Box: return 8.0f * dims.x * dims.y * dims.z;
        case ColliderShape::Sphere: return 4.0f / 3.0f * pi * r * r * r;
        case ColliderShape::Capsule: return pi * r * r * (2.0f * dims.y + 4.0f / 3.0f * r);
    }
    return 0.0f;
}

float InnerRadius(ColliderShape kind, Vec3 dims) {
    return kind == ColliderShape::Box ? std::min(dims.x, std::min(dims.y, dims.z)) : dims.x;
}

// Bullet damps as v *= (1 - d)^h per step of h seconds; this d gives v /= 1 + drag * h.
float Damping(float drag, double h) {
    if (drag <= 0.0f) return 0.0f;
    return static_cast<float>(1.0 - std::pow(1.0 + drag * h, -1.0 / h));
}

// A collider's pose in its body's object frame (scale applied), through the local transforms
// alone, so it stays bit-identical while nothing between them changes.
btTransform PartPose(const Collider& c, const GameObject& bodyObject) {
    Mat4 m(1.0f);
    Quat q(1.0f, 0.0f, 0.0f, 0.0f);
    if (&c.Object() == &bodyObject) {
        // A volume on the body's own object (hats and bows, every step they move): the basis of
        // the unturned rotation, worked out once.
        static const btMatrix3x3 unturned(ToBt(Quat(1.0f, 0.0f, 0.0f, 0.0f)));
        m = Product(glm::scale(Mat4(1.0f), bodyObject.LossyScale()), m);
        return btTransform(unturned, ToBt(Vec3(Product(m, Vec4(c.center, 1.0f)))));
    }
    for (const GameObject* o = &c.Object(); o && o != &bodyObject; o = o->Parent()) {
        m = Product(o->LocalMatrix(), m);
        q = Product(o->LocalRotation(), q);
    }
    m = Product(glm::scale(Mat4(1.0f), bodyObject.LossyScale()), m);
    return Pose(Vec3(Product(m, Vec4(c.center, 1.0f))), q);
}

// Farther than Bullet looks for contacts (its bounds carry margins and a breaking distance).
constexpr btScalar kContactReach = 0.1f;

// Share of a solid volume's size (and of its offset in its body) it may drift by before its
// shape is remade. An animated breath or squash changes the world scale of hats and bows a
// little every frame, which would otherwise rebuild their bodies every frame; a per cent of a
// hat is far inside Bullet's own collision margin.
constexpr float kResizeSlack = 0.01f;

bool Near(Vec3 built, Vec3 now) {
    if (built == now) return true;  // nearly always: nothing was resized
    // An axis at a time, done at the first one out (a breathing hat is out in none).
    for (int i = 0; i < 3; ++i) {
        const float slack = kResizeSlack * glm::max(glm::abs(built[i]), glm::abs(now[i]));
        if (!(glm::abs(now[i] - built[i]) <= slack)) return false;
    }
    return true;
}

// Whether a solid shape made for WorldDims `built` still stands for a volume of `now`.
bool SameSize(ColliderShape kind, Vec3 built, Vec3 now) {
    // A capsule's z is its axis.
    if (kind == ColliderShape::Capsule && built.z != now.z) return false;
    return Near(built, now);
}

// A frame whose x is `x` and whose z is `zHint` made square to it.
btMatrix3x3 Basis(Vec3 x, Vec3 zHint) {
    x = glm::length(x) > 1e-6f ? glm::normalize(x) : Vec3(1.0f, 0.0f, 0.0f);
    Vec3 z = zHint - glm::dot(zHint, x) * x;
    if (glm::length(z) < 1e-4f) z = glm::cross(x, std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    z = glm::normalize(z);
    const Vec3 y = glm::cross(z, x);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// A frame whose z is `z`: a hinge turns about its frame's z.
btMatrix3x3 HingeBasis(Vec3 z) {
    return Basis(glm::cross(z, std::abs(z.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)), z);
}

int KindOf(const Joint& joint) {
    if (dynamic_cast<const CharacterJoint*>(&joint)) return 1;
    if (dynamic_cast<const HingeJoint*>(&joint)) return 2;
    return 0;
}

JointSetup SetupOf(const Joint& joint, int kind) {
    JointSetup s;
    s.kind = kind;
    s.other = joint.connectedBody.Id();
    s.anchor = joint.anchor;
    s.axis = joint.axis;
    if (kind == 1) {
        const auto& cone = static_cast<const CharacterJoint&>(joint);
        s.swingAxis = cone.swingAxis;
        s.limitA = cone.swingLimit1;
        s.limitB = cone.swingLimit2;
        s.limitC = cone.twistLimit;
    } else if (kind == 2) {
        const auto& hinge = static_cast<const HingeJoint&>(joint);
        s.limits = hinge.useLimits;
        s.limitA = hinge.minAngle;
        s.limitB = hinge.maxAngle;
    }
    return s;
}

}  // namespace

bool PhysicsWorld::Body::Part::Matches(const Part& o) const {
    return collider == o.collider && shape == o.shape && local.getBasis() == o.local.getBasis() &&
           Near(FromBt(o.local.getOrigin()), FromBt(local.getOrigin()));
}

bool PhysicsWorld::Body::StillAsBuilt() {
    // Parts none of which was worked out again since they matched what is built match it still
    // (one gone shows in the count; one come back or moved to this body is worked out again).
    if (!(partsHeld && wanted.size() == parts.size())) partsHeld = WantedAsBuilt();
    return partsHeld;
}

bool PhysicsWorld::Body::WantedAsBuilt() const {
    return std::equal(wanted.begin(), wanted.end(), parts.begin(), parts.end(),
                      [](const Part& x, const Part& y) { return x.Matches(y); });
}

void PhysicsWorld::Body::Bounds(btVector3& lo, btVector3& hi, uint64_t steps) {
    const btCollisionShape* shape = rb->getCollisionShape();
    // Outside a step only setWorldTransform moves a body, and it counts as an update.
    const int update = rb->getUpdateRevisionInternal();
    if (!(boundsKept && boundsRevision == revision && boundsShape == shape && boundsSteps == steps &&
          boundsUpdate == update)) {
        rb->getAabb(boundsLo, boundsHi);
        boundsKept = true;
        boundsRevision = revision;
        boundsShape = shape;
        boundsSteps = steps;
        boundsUpdate = update;
    }
    lo = boundsLo;
    hi = boundsHi;
}

bool PhysicsWorld::Sim::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    // Every object of this world carries its layer as its user index.
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return owner->LayersCollide(a->getUserIndex(), b->getUserIndex());
}

PhysicsWorld::Sim::Sim() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bounds of sleeping bodies and of statics that stay put need no refresh every step.
    world.setForceUpdateAllAabbs(false);
    // Bullet's hook and sleep time are process-wide: set once, however many engines run on other
    // threads.
    static const bool hooked = (gContactAddedCallback = MixSurfaces, gDeactivationTime = kSleepAfter, true);
    (void)hooked;
}

void PhysicsWorld::Sim::WakeSleepersNear(const btCollisionObject& leaving) {
    btVector3 lo, hi;
    leaving.getCollisionShape()->getAabb(leaving.getWorldTransform(), lo, hi);
    lo -= btVector3(kContactReach, kContactReach, kContactReach);
    hi += btVector3(kContactReach, kContactReach, kContactReach);
    for (const auto& b : bodies) {
        // Those about to fall asleep too: their island would be put to sleep at the next step.
        const int state = b->rb->getActivationState();
        const bool settling = state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION;
        if (!b->inWorld || b->kinematic || !settling || b->rb.get() == &leaving) continue;
        btVector3 blo, bhi;
        b->rb->getAabb(blo, bhi);
        if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->rb->activate(true);
    }
}

PhysicsWorld::Sim& PhysicsWorld::Simulation() {
    if (!impl_->sim) {
        impl_->sim = std::make_unique<Sim>();
        impl_->sim->filter.owner = this;
    }
    return *impl_->sim;
}

// --- registration -----------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& body) {
    Sim& sim = Simulation();
    auto b = std::make_unique<Body>();
    b->id = body.Id();
    b->component = &body;
    b->rb = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &b->compound));
    sim.byId[b->id] = b.get();
    ++bodiesVersion_;
    sim.bodies.push_back(std::move(b));
}

void PhysicsWorld::RemoveBody(ComponentId id) {
    Sim* sim = impl_->sim.get();
    Body* body = sim ? sim->FindBody(id) : nullptr;
    if (!body) return;
    DropJointsOf(*body);
    if (body->inWorld) {
        sim->world.removeRigidBody(body->rb.get());
        sim->WakeSleepersNear(*body->rb);
    }
    for (auto& [vid, v] : impl_->volumes)
        if (v->partOf == id) v->partOf = {};
    sim->byId.erase(id);
    ++bodiesVersion_;
    sim->presentStale = true;
    sim->bodies.erase(std::find_if(sim->bodies.begin(), sim->bodies.end(),
                                   [body](const std::unique_ptr<Body>& b) { return b.get() == body; }));
}

void PhysicsWorld::AddJoint(Joint& joint) {
    auto record = std::make_unique<JointRecord>();
    record->id = joint.Id();
    record->joint = &joint;
    record->kind = KindOf(joint);
    Simulation().joints.push_back(std::move(record));
}

void PhysicsWorld::RemoveJoint(ComponentId id) {
    Sim* sim = impl_->sim.get();
    if (!sim) return;
    auto it = std::find_if(sim->joints.begin(), sim->joints.end(),
                           [id](const std::unique_ptr<JointRecord>& j) { return j->id == id; });
    if (it == sim->joints.end()) return;
    if ((*it)->constraint) sim->world.removeConstraint((*it)->constraint.get());
    sim->joints.erase(it);
}

void PhysicsWorld::DropJointsOf(const Body& body) {
    Sim& sim = *impl_->sim;
    for (auto& joint : sim.joints)
        if (joint->constraint && (joint->own == body.id || joint->other == body.id)) {
            sim.world.removeConstraint(joint->constraint.get());
            joint->constraint.reset();
        }
}

void PhysicsWorld::DetachPart(Volume& v) {
    Sim& sim = *impl_->sim;
    Body* body = sim.FindBody(v.partOf);
    v.partOf = {};
    if (!body) return;
    // Out of the world until rebuilt: its shape may be this very one.
    if (body->inWorld) {
        DropJointsOf(*body);
        sim.world.removeRigidBody(body->rb.get());
        body->inWorld = false;
        sim.presentStale = true;
    }
    body->compound.removeChildShape(v.solid.get());
    body->rb->setCollisionShape(&body->compound);
    body->dirty = true;
}

// Out of line: it runs only before the odd step that runs.
[[gnu::noinline]] void PhysicsWorld::PlaceFixed(Volume& v) {
    if (!v.fixedPosePending) return;
    v.fixed.setWorldTransform(Pose(v.fixedAt, v.fixedTurn));
    v.fixedPosePending = false;
    v.fixedBoundsStale = true;
}

void PhysicsWorld::LeaveStatic(Volume& v) {
    if (!v.fixedInWorld) return;
    // Where it is, for the sleepers it may wake as it goes.
    PlaceFixed(v);
    impl_->sim->world.removeCollisionObject(&v.fixed);
    v.fixedInWorld = false;
}

// --- the steps --------------------------------------------------------------------------------

void PhysicsWorld::Simulate(float dt) {
    Sim& sim = *impl_->sim;
    if (sim.bodies.empty()) {
        sim.pending = 0.0;
        return;
    }
    bool anyDynamic = false;
    for (auto& b : sim.bodies) {
        Rigidbody* body = b->component;
        b->dynamic = !body->isKinematic && Participates(body);
        anyDynamic = anyDynamic || b->dynamic;
        if (!body->pushed_) continue;
        if (body->isKinematic) {
            body->pendingForce_ = body->pendingAcceleration_ = body->pendingImpulse_ = body->pendingVelocity_ =
                body->pendingDelta_ = Vec3(0.0f);
            body->pushed_ = false;
        } else if (dt > 0.0f && Participates(body)) {
            // Folded at the frame's own dt, so a force pushes alike at any frame rate.
            body->FoldForces(dt);
        }
    }

    sim.pending += dt;
    // The tolerance keeps float frame times that sum to a whole step from falling just short.
    int steps = static_cast<int>(std::floor(sim.pending / kFixedStep + 1e-4));
    double h = kFixedStep;
    if (steps > kMaxSubSteps) {
        h = sim.pending / kMaxSubSteps;
        steps = kMaxSubSteps;
        sim.pending = 0.0;
    } else {
        sim.pending -= steps * static_cast<double>(kFixedStep);
    }
    if (steps == 0) return;
    // Without a dynamic body nothing can move: the steps are skipped (a ragdoll waiting as
    // kinematic limbs costs nothing), and kinematic bodies snap to their objects on waking.
    if (!anyDynamic) {
        sim.idle = true;
        return;
    }

    SyncSolids();
    SyncBodies(h);
    SyncJoints();
    simMatrixChanged_ = false;
    if (sim.presentStale) {
        sim.present.clear();
        for (auto& b : sim.bodies)
            if (b->inWorld) sim.present.push_back(b.get());
        sim.presentStale = false;
    }
    sim.idle = false;

    // Every dynamic body asleep with nothing near to wake it: a step would only move the
    // kinematic bodies, which is done here alone, as Bullet's step would do it.
    const bool quiet = Quiet();
    if (!quiet && sim.staleFixed) {
        for (auto& [id, v] : impl_->volumes)
            if (v->fixedPosePending || v->fixedBoundsStale) {
                PlaceFixed(*v);
                if (v->fixedInWorld) sim.world.updateSingleAabb(&v->fixed);
                v->fixedBoundsStale = false;
            }
        sim.staleFixed = false;
    }
    for (int i = 0; i < steps; ++i) {
        const btScalar t = static_cast<btScalar>(i + 1) / static_cast<btScalar>(steps);
        for (Body* b : sim.present) {
            if (!b->kinematic) continue;
            btTransform pose;
            pose.setOrigin(b->glideFrom.getOrigin().lerp(b->glideTo.getOrigin(), t));
            pose.setRotation(GlideTurn(b->glideFrom.getRotation(), b->glideTo.getRotation(), t));
            // Bullet works the velocity out from the pose before to the pose after; a step
            // that does not run leaves that to WriteBack.
            b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
            b->rb->setWorldTransform(pose);
        }
        // One fixed step per call (no maximum): the stepping above is Bullet's own, without its
        // float accumulator, which drops a step now and then when frame times sum to whole steps.
        if (!quiet) {
            sim.world.stepSimulation(static_cast<btScalar>(h), 0);
            ++sim.steps;
        }
    }
    WriteBack(!quiet, h);
}

bool PhysicsWorld::Quiet() {
    Sim& sim = *impl_->sim;
    if (sim.world.getNumConstraints() > 0) return false;
    for (const Body* b : sim.present)
        if (!b->kinematic && b->rb->isActive()) return false;
    // Each sleeper's bounds once, however many kinematic bodies pass it.
    auto& sleepers = sim.sleeperBounds;
    bool gathered = false;
    for (const Body* k : sim.present) {
        if (!k->kinematic || k->parts.empty()) continue;
        if (!gathered) {
            sleepers.clear();
            for (Body* b : sim.present) {
                if (b->kinematic || b->parts.empty()) continue;
                btVector3 lo, hi;
                b->Bounds(lo, hi, sim.steps);
                sleepers.push_back({lo, hi});
            }
            gathered = true;
        }
        btVector3 lo, hi, lo2, hi2;
        const btCollisionShape* shape = k->rb->getCollisionShape();
        shape->getAabb(k->glideFrom, lo, hi);
        shape->getAabb(k->glideTo, lo2, hi2);
        lo.setMin(lo2);
        hi.setMax(hi2);
        lo -= btVector3(kContactReach, kContactReach, kContactReach);
        hi += btVector3(kContactReach, kContactReach, kContactReach);
        for (const auto& [blo, bhi] : sleepers)
            if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) return false;
    }
    return true;
}

void PhysicsWorld::SyncSolids() {
    Sim& sim = *impl_->sim;
    // Each body's parts, and its links (SyncBodies, next), are gathered again by this step.
    for (auto& b : sim.bodies) {
        b->wanted.clear();
        b->linked = false;
    }

    for (auto& [id, vp] : impl_->volumes) {
        Volume& v = *vp;
        Collider* c = v.collider;
        bool solid = v.taking && !c->isTrigger;
        Rigidbody* owner = solid ? AttachedBody(v, *c) : nullptr;
        Body* body = owner ? FindBody(owner->Id(), v.owner) : nullptr;
        // A switched-off body takes its shapes out of the simulation with it.
        // (A body found dynamic at the start of this step takes part: nothing has run since.)
        if (owner && !(body && (body->dynamic || Participates(owner)))) solid = false;
        if (!solid) {
            if (v.fixedInWorld) {
                LeaveStatic(v);
                sim.WakeSleepersNear(v.fixed);
            }
            v.synced = false;
            continue;
        }

        const GameObject& o = c->Object();
        const Volume::SolidInputs inputs{o.PoseVersion(),
                                         body ? owner->Object().PoseVersion() : 0u,
                                         body ? body->id : ComponentId{},
                                         c->center,
                                         SizeFields(*c, v.kind),
                                         c->friction,
                                         c->bounciness,
                                         o.Layer()};
        // The sync reads both objects' world poses, which makes them fresh: a move since then
        // shows as a new version.
        if (v.synced && inputs == v.syncedFrom && !simMatrixChanged_ && v.fixedInWorld == !body) {
            if (body) body->wanted.push_back({id, v.solid.get(), v.partLocal});
            continue;
        }
        const bool heldForBody = v.synced && body && v.syncedFrom.body == body->id;
        v.synced = true;
        v.syncedFrom = inputs;

        v.surface.friction = std::max(c->friction, 0.0f);
        v.surface.bounciness = std::clamp(c->bounciness, 0.0f, 1.0f);
        if (Place(v, *c, inputs.size)) v.placedNow = true;
        const Vec3 dims = v.dims;
        const btCollisionShape* shapeBefore = v.solid.get();
        if (!v.solid || !SameSize(v.kind, v.solidDims, dims)) {
            std::unique_ptr<btConvexInternalShape> shape = MakeSolid(c->Shape(), dims);
            shape->setUserPointer(&v.surface);
            if (v.fixedInWorld && !body) {
                // A static obstacle stays in the world with its new shape (items grow as they
                // spawn): its contacts are made again from the new shape, and its bounds reach
                // Bullet before the next step that runs.
                v.fixed.setCollisionShape(shape.get());
                sim.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(v.fixed.getBroadphaseHandle(),
                                                                             &sim.dispatcher);
                v.fixedBoundsStale = true;
                sim.staleFixed = true;
            } else {
                // Nothing may hold the old shape once it is freed.
                LeaveStatic(v);
                DetachPart(v);
                v.fixed.setCollisionShape(shape.get());
            }
            v.solid = std::move(shape);
            v.solidDims = dims;
        }

        if (body) {
            LeaveStatic(v);
            const btTransform local = PartPose(*c, owner->Object());
            // A part worked out again is compared again, unless it came out as before to the bit
            // (a bow centred on its object stays put in it however its scale breathes).
            if (!(heldForBody && shapeBefore == v.solid.get() && SameBits(local, v.partLocal))) body->partsHeld = false;
            v.partLocal = local;
            body->wanted.push_back({id, v.solid.get(), v.partLocal});
            continue;
        }
        if (v.fixedInWorld && (o.Layer() != v.fixed.getUserIndex() || simMatrixChanged_)) LeaveStatic(v);
        bool moved = false;
        if (!v.fixedInWorld) {
            const btTransform pose = Pose(v.placement.center, o.Rotation());
            if (!(v.fixed.getWorldTransform() == pose)) v.fixed.setWorldTransform(pose);
            v.fixedAt = v.placement.center;
            v.fixedTurn = o.Rotation();
            v.fixedPoseVersion = o.PoseVersion();
            v.fixedCenter = c->center;
        } else if (v.fixedPoseVersion != o.PoseVersion() || v.fixedCenter != c->center) {
            // Moved when its pose would come out unequal to the one it holds: a new centre
            // shows at once, the same rotation to the bit (and finite) gives the same basis.
            const Vec3 at = v.placement.center;
            const Quat turn = o.Rotation();
            const bool sameTurn = SameBits(turn, v.fixedTurn) && std::isfinite(turn.x) && std::isfinite(turn.y) &&
                                  std::isfinite(turn.z) && std::isfinite(turn.w);
            moved = at != v.fixedAt || !(sameTurn || Pose(at, turn) == Pose(v.fixedAt, v.fixedTurn));
            if (moved) {
                v.fixedAt = at;
                v.fixedTurn = turn;
            }
            v.fixedPoseVersion = o.PoseVersion();
            v.fixedCenter = c->center;
        }
        // Bullet's own combination (for predicted contacts) sees the same surface.
        v.fixed.setFriction(v.surface.friction);
        v.fixed.setRestitution(v.surface.bounciness);
        if (!v.fixedInWorld) {
            v.fixed.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                      btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            v.fixed.setUserIndex(o.Layer());
            sim.world.addCollisionObject(&v.fixed, btBroadphaseProxy::StaticFilter,
                                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // Asleep like Bullet's own static bodies: bodies asleep on it then cost nothing.
            v.fixed.setActivationState(ISLAND_SLEEPING);
            v.fixedInWorld = true;
        } else if (moved) {
            // Only awake objects have their bounds refreshed by the step; this one's pose and
            // bounds are before the next step that runs (a moving item costs nothing while the
            // props sleep).
            v.fixedPosePending = true;
            sim.staleFixed = true;
        }
    }
}

void PhysicsWorld::SyncBodies(double h) {
    Sim& sim = *impl_->sim;
    // Links were cleared with the parts (SyncSolids, just before).
    for (auto& j : sim.joints) {
        Joint* joint = j->joint;
        const Rigidbody* own = OwnBody(*j, *joint);
        j->ownRecord = own ? FindBody(own->Id(), j->ownLink) : nullptr;
        // Only a dynamic side links the other; joints between kinematic limbs link nothing. The
        // body held for the connected id is dynamic whenever the one the reference resolves to
        // is, so the reference is resolved, and the joint's switches read, only when a side may
        // be dynamic.
        const bool ownDynamic = j->ownRecord && j->ownRecord->dynamic;
        if (const Body* held = FindBody(joint->connectedBody.Id(), j->otherLink); !ownDynamic && !(held && held->dynamic))
            continue;
        if (!Participates(joint)) continue;
        const Rigidbody* otherBody = joint->connectedBody.Get();
        Body* other = otherBody ? FindBody(otherBody->Id(), j->otherLink) : nullptr;
        const bool otherDynamic = other && other->dynamic;
        if (!ownDynamic && !otherDynamic) continue;
        if (Body* b = j->ownRecord) b->linked = b->linked || otherDynamic;
        if (other) other->linked = other->linked || ownDynamic;
    }

    for (auto& bp : sim.bodies) {
        Body& b = *bp;
        Rigidbody* body = b.component;
        btRigidBody& rb = *b.rb;
        // A kinematic body with no solid volume matters only to a dynamic body it is joined to:
        // otherwise it stays out (limbs of a ragdoll waiting as animated triggers cost nothing).
        const bool idleKinematic = body->isKinematic && b.wanted.empty() && !b.linked;
        if (idleKinematic || !(b.dynamic || Participates(body))) {
            if (b.inWorld) {
                DropJointsOf(b);
                sim.world.removeRigidBody(&rb);
                b.inWorld = false;
                sim.presentStale = true;
                sim.WakeSleepersNear(rb);
            }
            continue;
        }
        if (b.wanted.size() > 1)  // most bodies have one part
            std::sort(b.wanted.begin(), b.wanted.end(),
                      [](const Body::Part& x, const Body::Part& y) { return Less(x.collider, y.collider); });
        const GameObject& o = body->Object();
        const bool rebuilt = b.dirty || !b.inWorld || !b.StillAsBuilt() || body->isKinematic != b.kinematic ||
                             std::max(body->mass, kTinyMass) != b.mass || o.Layer() != b.layer || simMatrixChanged_;
        if (rebuilt) RebuildBody(b, *body);
        // Only a dynamic body is checked for code moving it, so only its parent is looked up.
        const GameObject* parentObject = b.kinematic ? nullptr : o.Parent();
        const ObjectId parent = parentObject ? parentObject->Id() : ObjectId{};
        if (!rebuilt && !b.kinematic &&
            (o.LocalPosition() != b.writtenPosition || o.LocalRotation() != b.writtenRotation ||
             !(parent == b.writtenParent))) {
            // Moved by code since the last step: the body goes there, keeping its velocity.
            const btTransform pose = PoseOf(o) * b.principal;
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            rb.activate(true);
        }
        b.writtenPosition = o.LocalPosition();
        b.writtenRotation = o.LocalRotation();
        if (!b.kinematic) b.writtenParent = parent;

        if (const Vec3 gravity = body->useGravity ? gravity_ : Vec3(0.0f); !b.gravitySet || !SameBits(gravity, b.gravity)) {
            rb.setGravity(ToBt(gravity));
            b.gravity = gravity;
            b.gravitySet = true;
        }
        if (const Vec3 damped(body->drag, body->angularDrag, static_cast<float>(h)); damped != b.dampedFor) {
            rb.setDamping(Damping(body->drag, h), Damping(body->angularDrag, h));
            b.dampedFor = damped;
        }
        const bool continuous = body->collisionDetectionMode != CollisionDetectionMode::Discrete && b.inner > 0.0f;
        // Swept when it moves more than half its core in a step; the swept sphere fits inside it.
        rb.setCcdMotionThreshold(continuous ? 0.5f * b.inner : 0.0f);
        rb.setCcdSweptSphereRadius(continuous ? 0.5f * b.inner : 0.0f);

        if (b.kinematic) {
            body->velocitySet_ = false;
            b.glideTo = Compose(PoseOf(o), b.principal);
            if (sim.idle) {
                rb.setWorldTransform(b.glideTo);
                rb.setInterpolationWorldTransform(b.glideTo);
            }
            b.glideFrom = rb.getWorldTransform();
            continue;
        }
        if (body->velocitySet_) {
            rb.setLinearVelocity(ToBt(body->velocity_));
            rb.setAngularVelocity(ToBt(body->angularVelocity_));
            body->velocitySet_ = false;
            rb.activate(true);
        }
        // Folded this frame (it takes part and time moved), so nothing else is pending after it.
        if (body->pushed_) {
            if (body->pendingDelta_ != Vec3(0.0f)) {
                rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(body->pendingDelta_));
                body->pendingDelta_ = Vec3(0.0f);
                rb.activate(true);
            }
            body->pushed_ = false;
        }
    }
}

void PhysicsWorld::RebuildBody(Body& b, Rigidbody& body) {
    body.SettleVelocity();
    Sim& sim = *impl_->sim;
    btRigidBody& rb = *b.rb;
    const bool wasIn = b.inWorld;
    const bool wasKinematic = b.kinematic;
    DropJointsOf(b);
    if (b.inWorld) sim.world.removeRigidBody(&rb);
    b.inWorld = false;
    sim.presentStale = true;

    for (const Body::Part& part : b.parts)
        if (auto it = impl_->volumes.find(part.collider); it != impl_->volumes.end()) it->second->partOf = {};
    while (b.compound.getNumChildShapes() > 0) b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    b.parts = b.wanted;
    b.kinematic = body.isKinematic;
    b.mass = std::max(body.mass, kTinyMass);
    b.layer = body.Object().Layer();
    b.dirty = false;
    b.partsHeld = false;  // compared again at the next sync
    ++b.revision;
    ++bodyBuilds_;

    // Mass spread over the parts by volume, centred on the centre of mass.
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(0, 0, 0);
    b.inner = 0.0f;
    const SolidSurface* surface = nullptr;
    std::vector<btScalar> masses;
    float total = 0.0f;
    for (const Body::Part& part : b.parts) {
        Volume& v = *impl_->volumes.at(part.collider);
        v.partOf = b.id;
        const float volume = std::max(ShapeVolume(v.kind, v.solidDims), 1e-12f);
        masses.push_back(volume);
        total += volume;
        const float inner = InnerRadius(v.kind, v.solidDims);
        b.inner = b.inner == 0.0f ? inner : std::min(b.inner, inner);
        if (!surface) surface = &v.surface;
    }
    if (b.parts.size() == 1) {
        // A single volume is the body's shape itself: Bullet sweeps only convex bodies.
        const Body::Part& part = b.parts.front();
        principal = part.local;
        part.shape->calculateLocalInertia(b.mass, inertia);
        rb.setCollisionShape(const_cast<btCollisionShape*>(part.shape));
    } else {
        for (const Body::Part& part : b.parts)
            b.compound.addChildShape(part.local, const_cast<btCollisionShape*>(part.shape));
        if (!b.parts.empty()) {
            for (btScalar& m : masses) m *= b.mass / total;
            b.compound.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            const btTransform toPrincipal = principal.inverse();
            for (int i = 0; i < b.compound.getNumChildShapes(); ++i)
                b.compound.updateChildTransform(i, toPrincipal * b.parts[static_cast<size_t>(i)].local,
                                                i + 1 == b.compound.getNumChildShapes());
        }
        rb.setCollisionShape(&b.compound);
    }
    b.principal = principal;

    if (b.kinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        // Bullet marks a massless body static; a kinematic one must stay in the moving list so
        // that its velocity is worked out from its motion.
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    } else {
        rb.setMassProps(b.mass, inertia);
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                             btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
    rb.setRollingFriction(kRollingFriction);
    if (surface) {
        rb.setFriction(surface->friction);
        rb.setRestitution(surface->bounciness);
    }
    rb.setUserIndex(b.layer);

    const btTransform pose = PoseOf(body.Object()) * principal;
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    if (!wasIn) {
        rb.setLinearVelocity(b.kinematic ? btVector3(0, 0, 0) : ToBt(body.velocity_));
        rb.setAngularVelocity(b.kinematic ? btVector3(0, 0, 0) : ToBt(body.angularVelocity_));
    } else if (wasKinematic && !b.kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.setInterpolationLinearVelocity(rb.getLinearVelocity());
    rb.setInterpolationAngularVelocity(rb.getAngularVelocity());
    rb.updateInertiaTensor();

    // A body without solid parts touches nothing (it still falls and holds joints).
    int group = btBroadphaseProxy::DefaultFilter, mask = btBroadphaseProxy::AllFilter;
    if (b.parts.empty()) {
        group = btBroadphaseProxy::StaticFilter;
        mask = 0;
    } else if (b.kinematic) {
        group = btBroadphaseProxy::StaticFilter;
        mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    }
    sim.world.addRigidBody(&rb, group, mask);
    b.gravitySet = false;  // Bullet gave a dynamic body the world's gravity
    rb.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    rb.setDeactivationTime(0.0f);
    b.inWorld = true;
    sim.presentStale = true;
}

void PhysicsWorld::SyncJoints() {
    Sim& sim = *impl_->sim;
    for (auto& jp : sim.joints) {
        JointRecord& j = *jp;
        // As the body sync found them this step (bodies are neither made nor freed in between).
        Joint* joint = j.joint;
        Body* own = j.ownRecord;
        // Most joints wait on a body out of the world (a ragdoll's kinematic limbs): the rest of
        // the joint is read only for those that may be in.
        const bool ownIn = own && own->inWorld && j.kind != 0 && Participates(joint);
        const Rigidbody* otherBody = ownIn ? joint->connectedBody.Get() : nullptr;
        Body* other = otherBody ? FindBody(otherBody->Id(), j.otherLink) : nullptr;
        const JointSetup setup = ownIn ? SetupOf(*joint, j.kind) : JointSetup{};
        // An empty connectedBody joins the world; one whose body is gone joins nothing.
        const bool want = ownIn && (!setup.other || (other && other->inWorld && other != own));
        if (!want) {
            if (j.constraint) sim.world.removeConstraint(j.constraint.get());
            j.constraint.reset();
            continue;
        }
        const int otherRevision = other ? other->revision : 0;
        if (j.constraint && setup == j.setup && j.own == own->id && own->revision == j.ownRevision &&
            otherRevision == j.otherRevision)
            continue;
        if (j.constraint) sim.world.removeConstraint(j.constraint.get());
        j.constraint.reset();

        const GameObject& ownObject = own->component->Object();
        if (!j.posed || !setup.SamePose(j.posedFor)) {
            // The rest pose: both sides as they stand now.
            const Vec3 anchor = setup.anchor * ownObject.LossyScale();
            j.ownFrame = btTransform(setup.kind == 1 ? Basis(setup.axis, setup.swingAxis) : HingeBasis(setup.axis),
                                     ToBt(anchor));
            const btTransform world = PoseOf(ownObject) * j.ownFrame;
            j.otherFrame = otherBody ? PoseOf(otherBody->Object()).inverse() * world : world;
            j.posed = true;
            j.posedFor = setup;
        }
        // Bullet's frames are relative to the bodies' centres of mass.
        btRigidBody& rbA = other ? *other->rb : btTypedConstraint::getFixedBody();
        const btTransform frameA = other ? other->principal.inverse() * j.otherFrame : j.otherFrame;
        const btTransform frameB = own->principal.inverse() * j.ownFrame;
        if (setup.kind == 1) {
            auto cone = std::make_unique<btConeTwistConstraint>(rbA, *own->rb, frameA, frameB);
            cone->setLimit(glm::radians(setup.limitA), glm::radians(setup.limitB), glm::radians(setup.limitC));
            j.constraint = std::move(cone);
        } else {
            auto hinge = std::make_unique<btHingeConstraint>(rbA, *own->rb, frameA, frameB);
            // Bullet measures the connected side against this one: the opposite sense.
            if (setup.limits) hinge->setLimit(-glm::radians(setup.limitB), -glm::radians(setup.limitA));
            j.constraint = std::move(hinge);
        }
        sim.world.addConstraint(j.constraint.get(), other != nullptr);
        own->rb->activate(true);
        if (other) other->rb->activate(true);
        j.setup = setup;
        j.own = own->id;
        j.other = other ? other->id : ComponentId{};
        j.ownRevision = own->revision;
        j.otherRevision = otherRevision;
    }
}

void PhysicsWorld::SettleVelocity(const Rigidbody& body) {
    Sim* sim = impl_->sim.get();
    Body* b = sim ? sim->FindBody(body.Id()) : nullptr;
    if (!b || !b->motionKept) return;
    btRigidBody& probe = sim->motionProbe;
    probe.setInterpolationWorldTransform(b->rb->getInterpolationWorldTransform());
    probe.setWorldTransform(b->rb->getWorldTransform());
    probe.saveKinematicState(b->motionStep);
    body.velocity_ = FromBt(probe.getLinearVelocity());
    body.angularVelocity_ = FromBt(probe.getAngularVelocity());
    b->motionKept = false;
}

void PhysicsWorld::WriteBack(bool stepped, double h) {
    Sim& sim = *impl_->sim;
    std::vector<std::pair<int, Body*>> moved;
    for (Body* bp : sim.present) {
        Body& b = *bp;
        Rigidbody* body = b.component;
        if (b.kinematic && !stepped) {
            // Glided without a step: nothing is awake to feel its velocity, which is worked out
            // only if someone reads it, from the poses the glide left in its Bullet body.
            b.motionStep = static_cast<btScalar>(h);
            b.motionKept = true;
            body->velocityFromMotion_ = true;
            continue;
        }
        b.motionKept = false;
        body->velocityFromMotion_ = false;
        body->velocity_ = FromBt(b.rb->getLinearVelocity());
        body->angularVelocity_ = FromBt(b.rb->getAngularVelocity());
        if (b.kinematic || !b.rb->isActive()) continue;
        int depth = 0;
        for (const GameObject* p = body->Object().Parent(); p; p = p->Parent()) ++depth;
        moved.emplace_back(depth, &b);
    }
    // Parents first: a child's world pose is only right once its parent's is.
    std::stable_sort(moved.begin(), moved.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [depth, b] : moved) {
        GameObject& o = b->component->Object();
        const btTransform pose = b->rb->getWorldTransform() * b->principal.inverse();
        o.SetPosition(FromBt(pose.getOrigin()));
        o.SetRotation(FromBt(pose.getRotation()));
        b->writtenPosition = o.LocalPosition();
        b->writtenRotation = o.LocalRotation();
    }
}

}  // namespace host
