#include "host/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "host/Engine.h"
#include "host/Trace.h"
#include "host/physics/Collider.h"
#include "host/physics/Joint.h"
#include "host/physics/PhysicsWorldImpl.h"
#include "host/physics/Rigidbody.h"

namespace host {

namespace {

// Smallest half extent or radius given to Bullet: a volume scaled to zero stays a point.
constexpr float kMinExtent = 1e-4f;

bool Less(ComponentId x, ComponentId y) {
    return x.index != y.index ? x.index < y.index : x.generation < y.generation;
}

}  // namespace

Vec3 WorldDims(const Collider& collider) {
    const Vec3 scale = glm::abs(collider.Object().LossyScale());
    switch (collider.Shape()) {
        case ColliderShape::Box:
            return glm::max(glm::abs(static_cast<const BoxCollider&>(collider).size) * scale * 0.5f, Vec3(kMinExtent));
        case ColliderShape::Sphere: {
            const float largest = std::max(scale.x, std::max(scale.y, scale.z));
            return Vec3(std::max(std::abs(static_cast<const SphereCollider&>(collider).radius) * largest, kMinExtent), 0, 0);
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            const int axis = std::clamp(capsule.direction, 0, 2);
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::max(std::abs(capsule.radius) * across, kMinExtent);
            const float half = std::max(std::abs(capsule.height) * scale[axis] * 0.5f - radius, 0.0f);
            return Vec3(radius, half, static_cast<float>(axis));
        }
    }
    return Vec3(kMinExtent);
}

std::unique_ptr<btConvexInternalShape> MakeCapsule(Vec3 dims) {
    switch (static_cast<int>(dims.z)) {
        case 0: return std::make_unique<btCapsuleShapeX>(dims.x, 2.0f * dims.y);
        case 2: return std::make_unique<btCapsuleShapeZ>(dims.x, 2.0f * dims.y);
        default: return std::make_unique<btCapsuleShape>(dims.x, 2.0f * dims.y);
    }
}

const PhysicsWorld::Volume* PhysicsWorld::VolumeOf(const void* bulletObject) {
    const auto* o = static_cast<const btCollisionObject*>(bulletObject);
    return o ? static_cast<const Volume*>(o->getUserPointer()) : nullptr;
}

PhysicsWorld::Impl::~Impl() {
    // Both worlds let go of everything before any of it is freed.
    if (sim) {
        for (auto& joint : sim->joints)
            if (joint->constraint) sim->world.removeConstraint(joint->constraint.get());
        for (auto& body : sim->bodies)
            if (body->inWorld) sim->world.removeRigidBody(body->rb.get());
        for (auto& [id, v] : volumes)
            if (v->fixedInWorld) sim->world.removeCollisionObject(&v->fixed);
    }
    for (auto& [id, v] : volumes)
        if (v->inWorld) world.removeCollisionObject(&v->bt);
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) { return engine.Service<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find(const Engine& engine) { return engine.FindService<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xffffffffu);
    impl_->filter.owner = this;
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    engine_.AddHook(FramePhase::Physics, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
    const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (collide) {
        layerMatrix_[layerA] |= bitB;
        layerMatrix_[layerB] |= bitA;
    } else {
        layerMatrix_[layerA] &= ~bitB;
        layerMatrix_[layerB] &= ~bitA;
    }
    matrixChanged_ = true;
    simMatrixChanged_ = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return (layerMatrix_[layerA] >> layerB) & 1u;
}

bool PhysicsWorld::Counts(const Volume& a, const Volume& b) const {
    if (!a.trigger && !b.trigger) return false;
    if (a.object == b.object) return false;
    if (a.body && a.body == b.body) return false;
    return LayersCollide(a.layer, b.layer);
}

bool PhysicsWorld::Participates(const Component* component) const {
    return component && component->IsActiveAndEnabled() && !component->Object().IsDestroyPending();
}

Collider* PhysicsWorld::Resolve(ComponentId id) const {
    // Only collider ids are looked up here, and an id never names another component.
    return static_cast<Collider*>(engine_.Find(id));
}

// --- registration -----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    auto v = std::make_unique<Volume>();
    v->id = collider.Id();
    v->kind = collider.Shape();
    if (v->kind == ColliderShape::Box) {
        v->shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        // No margin: the box is exactly its half extents, however small it is scaled.
        v->shape->setMargin(0.0f);
    } else if (v->kind == ColliderShape::Sphere) {
        v->shape = std::make_unique<btSphereShape>(0.5f);
    }
    // A capsule's shape is made at the first sync, once its size is known.
    v->bt.setCollisionShape(v->shape.get());
    v->bt.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
    v->bt.setActivationState(DISABLE_DEACTIVATION);
    v->bt.setUserPointer(v.get());
    impl_->volumes[v->id] = std::move(v);
}

void PhysicsWorld::RemoveCollider(ComponentId id) {
    auto it = impl_->volumes.find(id);
    if (it == impl_->volumes.end()) return;
    Volume& v = *it->second;
    if (v.inWorld) impl_->world.removeCollisionObject(&v.bt);
    if (impl_->sim) {
        // Neither world may keep a pointer to the shape freed below.
        LeaveStatic(v);
        DetachPart(v);
    }
    impl_->volumes.erase(it);
}

// --- the step ---------------------------------------------------------------------------------

void PhysicsWorld::SyncVolumes() {
    btCollisionWorld& world = impl_->world;
    for (auto& [id, vp] : impl_->volumes) {
        Volume& v = *vp;
        Collider* c = Resolve(id);
        if (!Participates(c)) {
            if (v.inWorld) world.removeCollisionObject(&v.bt);
            v.inWorld = false;
            continue;
        }
        const GameObject& o = c->Object();
        const Vec3 dims = WorldDims(*c);
        const bool moved = !v.placed || v.poseVersion != o.PoseVersion() || v.center != c->center ||
                           dims != v.dims || !v.shape;
        if (moved) {
            if (dims != v.dims || !v.shape) {
                if (v.kind == ColliderShape::Box) {
                    v.shape->setImplicitShapeDimensions(ToBt(dims));
                } else if (v.kind == ColliderShape::Sphere) {
                    static_cast<btSphereShape*>(v.shape.get())->setUnscaledRadius(dims.x);
                } else {
                    // A capsule is remade but stays in the world: its pairs keep their order and
                    // their convex algorithm, which holds no shape; the bounds are refreshed
                    // before detection as the volume has moved.
                    v.shape = MakeCapsule(dims);
                    v.bt.setCollisionShape(v.shape.get());
                }
            }
            v.dims = dims;
            const Vec3 origin = Vec3(o.LocalToWorld() * Vec4(c->center, 1.0f));
            const Quat rot = o.Rotation();
            v.bt.setWorldTransform(btTransform(btQuaternion(rot.x, rot.y, rot.z, rot.w), ToBt(origin)));
            v.placed = true;
            v.poseVersion = o.PoseVersion();
            v.center = c->center;
        }

        const Rigidbody* body = c->AttachedRigidbody();
        const ComponentId bodyId = body ? body->Id() : ComponentId{};
        // The broadphase asks its filter only when a pair first appears: a change of what the
        // filter reads re-inserts the volume so its pairs are asked again.
        const bool filterChanged = matrixChanged_ || v.layer != o.Layer() ||
                                   v.trigger != c->isTrigger || !(v.body == bodyId) || !(v.object == o.Id());
        v.layer = o.Layer();
        v.trigger = c->isTrigger;
        v.body = bodyId;
        v.object = o.Id();
        if (v.inWorld && filterChanged) world.removeCollisionObject(&v.bt);
        const bool inserted = !v.inWorld || filterChanged;
        if (inserted) {
            world.addCollisionObject(&v.bt, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            v.inWorld = true;
        }
        // A volume that stayed put since the last detection sleeps: its bounds are not refreshed,
        // and a pair of two such volumes keeps the contact points found when one of them last
        // moved (they would come out the same), so Bullet skips it.
        v.movedSinceStep = v.movedSinceStep || moved || inserted;
        v.bt.forceActivationState(v.movedSinceStep ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
    matrixChanged_ = false;
}

void PhysicsWorld::CollectPairs(std::vector<PairKey>& out) {
    btCollisionDispatcher& dispatcher = impl_->dispatcher;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int p = 0; p < m->getNumContacts() && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() <= 0.0f;
        if (!touching) continue;
        const Volume* a = VolumeOf(m->getBody0());
        const Volume* b = VolumeOf(m->getBody1());
        if (!a || !b || !Counts(*a, *b)) continue;
        out.push_back(Less(a->id, b->id) ? PairKey{a->id, b->id} : PairKey{b->id, a->id});
    }
    std::sort(out.begin(), out.end(), PairLess);
    out.erase(std::unique(out.begin(), out.end(),
                          [](const PairKey& x, const PairKey& y) { return x.a == y.a && x.b == y.b; }),
              out.end());
}

bool PhysicsWorld::PairLess(const PairKey& x, const PairKey& y) {
    if (!(x.a == y.a)) return Less(x.a, y.a);
    return Less(x.b, y.b);
}

void PhysicsWorld::Step() {
    if (impl_->sim) Simulate(engine_.GetTime().deltaTime);

    SyncVolumes();
    // Only this step's contact points count: manifolds keep old points that Bullet merely
    // refreshes, which could report a pair that no longer touches.
    btCollisionDispatcher& dispatcher = impl_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0()->isActive() || m->getBody1()->isActive()) m->clearManifold();
    }
    impl_->world.performDiscreteCollisionDetection();
    for (auto& [id, v] : impl_->volumes) v->movedSinceStep = false;

    std::vector<PairKey> current;
    CollectPairs(current);
    std::vector<PairKey> exits, enters;
    std::set_difference(touching_.begin(), touching_.end(), current.begin(), current.end(),
                        std::back_inserter(exits), PairLess);
    std::set_difference(current.begin(), current.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(enters), PairLess);
    touching_ = std::move(current);

    for (const PairKey& pair : exits)
        if (Participates(Resolve(pair.a)) && Participates(Resolve(pair.b))) Deliver(pair, false);

    std::vector<PairKey> dropped;
    for (const PairKey& pair : enters) {
        // An earlier handler of this step may have switched a side off (an item caught by one
        // mouth closes its volume before the other mouth hears of it).
        if (Participates(Resolve(pair.a)) && Participates(Resolve(pair.b))) Deliver(pair, true);
        else dropped.push_back(pair);
    }
    if (!dropped.empty()) {
        std::vector<PairKey> kept;
        std::set_difference(touching_.begin(), touching_.end(), dropped.begin(), dropped.end(),
                            std::back_inserter(kept), PairLess);
        touching_ = std::move(kept);
    }
}

void PhysicsWorld::Deliver(const PairKey& pair, bool enter) {
    Collider* a = Resolve(pair.a);
    Collider* b = Resolve(pair.b);
    if (!a || !b) return;
    Trace& trace = engine_.GetTrace();
    if (trace.Enabled())
        trace.Event("trigger")
            .Field("kind", enter ? "enter" : "exit")
            .Field("a", a->Object().Name())
            .Field("b", b->Object().Name());
    const ObjectId objectA = a->Object().Id();
    const ObjectId objectB = b->Object().Id();
    DeliverSide(objectA, pair.b, enter);
    DeliverSide(objectB, pair.a, enter);
}

void PhysicsWorld::DeliverSide(ObjectId object, ComponentId other, bool enter) {
    const GameObject* o = engine_.Find(object);
    if (!o) return;
    // Handlers may add components to the object: walk a snapshot, each looked up again.
    std::vector<ComponentId> ids;
    ids.reserve(o->Components().size());
    for (const auto& c : o->Components()) ids.push_back(c->Id());
    for (ComponentId id : ids) {
        Component* receiver = engine_.Find(id);
        Collider* otherCollider = Resolve(other);
        if (!otherCollider) return;
        if (!receiver) continue;
        if (enter) receiver->OnTriggerEnter(*otherCollider);
        else receiver->OnTriggerExit(*otherCollider);
    }
}

// --- queries ----------------------------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int layerMask,
                                                   bool includeTriggers) {
    std::vector<Collider*> result;
    if (radius < 0.0f) return result;
    SyncVolumes();
    impl_->world.updateAabbs();

    btSphereShape shape(std::max(radius, kMinExtent));
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* query = nullptr;
        uint32_t mask = 0;
        bool includeTriggers = true;
        std::vector<ComponentId> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Volume* v = VolumeOf(proxy->m_clientObject);
            return v && ((mask >> v->layer) & 1u) && (includeTriggers || !v->trigger);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0.0f) return 0;
            const btCollisionObject* other =
                w0->getCollisionObject() == query ? w1->getCollisionObject() : w0->getCollisionObject();
            if (const Volume* v = VolumeOf(other)) found.push_back(v->id);
            return 0;
        }
    } callback;
    callback.query = &query;
    callback.mask = static_cast<uint32_t>(layerMask);
    callback.includeTriggers = includeTriggers;
    impl_->world.contactTest(&query, callback);

    std::sort(callback.found.begin(), callback.found.end(), Less);
    callback.found.erase(std::unique(callback.found.begin(), callback.found.end()), callback.found.end());
    for (ComponentId id : callback.found)
        if (Collider* c = Resolve(id)) result.push_back(c);
    return result;
}

}  // namespace host
