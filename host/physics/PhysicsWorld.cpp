#include "host/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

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

// 0.5 * (lower + upper) of the bounds in the first three lanes, each lane as glm works it out.
lanes::F4 Middle(const PlacedShape& s) {
    static_assert(offsetof(PlacedShape, upper) == offsetof(PlacedShape, lower) + sizeof(Vec3));
    const char* bounds = reinterpret_cast<const char*>(&s) + offsetof(PlacedShape, lower);
    lanes::F4 front, back;  // lower x, y, z and upper x; lower z and upper x, y, z
    std::memcpy(&front, bounds, sizeof front);
    std::memcpy(&back, bounds + 2 * sizeof(float), sizeof back);
    return lanes::Splat(0.5f) * (front + __builtin_shufflevector(back, back, 1, 2, 3, 3));
}

// Whether two lists hold the same pairs in the same order: a pair is four numbers and nothing
// else, so the lists compare as bytes.
template <typename Pair>
bool SamePairs(const std::vector<Pair>& x, const std::vector<Pair>& y) {
    static_assert(std::has_unique_object_representations_v<Pair>);
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(Pair)) == 0);
}

// BoundsOverlap of two volumes, the second's lower end along axis kAxis within the first's
// reach (the sweep's condition): along that axis only the first's lower end is left to compare,
// last (the sort keeps it below the second's upper end but for NaN bounds).
template <int kAxis>
bool OverlapWithinReach(const PlacedShape& x, const PlacedShape& y) {
    constexpr int kFirst = kAxis == 0 ? 1 : 0, kSecond = kAxis == 2 ? 1 : 2;
    return x.lower[kFirst] <= y.upper[kFirst] && y.lower[kFirst] <= x.upper[kFirst] &&
           x.lower[kSecond] <= y.upper[kSecond] && y.lower[kSecond] <= x.upper[kSecond] &&
           x.lower[kAxis] <= y.upper[kAxis];
}

bool Less(ComponentId x, ComponentId y) {
    return x.index != y.index ? x.index < y.index : x.generation < y.generation;
}

}  // namespace

Vec3 WorldDims(const Collider& collider, ColliderShape kind) {
    const Vec3 scale = glm::abs(collider.Object().LossyScale());
    switch (kind) {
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

Vec4 SizeFields(const Collider& collider, ColliderShape kind) {
    switch (kind) {
        case ColliderShape::Box: return Vec4(static_cast<const BoxCollider&>(collider).size, 0.0f);
        case ColliderShape::Sphere: return Vec4(static_cast<const SphereCollider&>(collider).radius, 0.0f, 0.0f, 0.0f);
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            return Vec4(capsule.radius, capsule.height, static_cast<float>(capsule.direction), 0.0f);
        }
    }
    return Vec4(0.0f);
}

std::unique_ptr<btConvexInternalShape> MakeCapsule(Vec3 dims) {
    switch (static_cast<int>(dims.z)) {
        case 0: return std::make_unique<btCapsuleShapeX>(dims.x, 2.0f * dims.y);
        case 2: return std::make_unique<btCapsuleShapeZ>(dims.x, 2.0f * dims.y);
        default: return std::make_unique<btCapsuleShape>(dims.x, 2.0f * dims.y);
    }
}

PhysicsWorld::Impl::~Impl() {
    // The simulation lets go of everything before any of it is freed.
    if (sim) {
        for (auto& joint : sim->joints)
            if (joint->constraint) sim->world.removeConstraint(joint->constraint.get());
        for (auto& body : sim->bodies)
            if (body->inWorld) sim->world.removeRigidBody(body->rb.get());
        for (auto& [id, v] : volumes)
            if (v->fixedInWorld) sim->world.removeCollisionObject(&v->fixed);
    }
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) { return engine.Service<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find(const Engine& engine) { return engine.FindService<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xffffffffu);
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
    simMatrixChanged_ = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return (layerMatrix_[layerA] >> layerB) & 1u;
}

[[gnu::always_inline]] inline bool PhysicsWorld::Counts(const Volume& a, const Volume& b) const {
    if (!a.trigger && !b.trigger) return false;
    if (a.object == b.object) return false;
    if (a.body && a.body == b.body) return false;
    // An object's layer is 0..31 (GameObject::SetLayer).
    return (layerMatrix_[a.layer] >> b.layer) & 1u;
}

Collider* PhysicsWorld::Resolve(ComponentId id) const {
    // Only collider ids are looked up here, and an id never names another component.
    return static_cast<Collider*>(engine_.Find(id));
}

// --- registration -----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    auto v = std::make_unique<Volume>();
    v->id = collider.Id();
    v->collider = &collider;
    v->kind = collider.Shape();
    v->object = collider.Object().Id();  // a component never moves to another object
    impl_->volumes[v->id] = std::move(v);
}

void PhysicsWorld::RemoveCollider(ComponentId id) {
    auto it = impl_->volumes.find(id);
    if (it == impl_->volumes.end()) return;
    Volume& v = *it->second;
    auto& sweep = impl_->sweep;
    if (v.active) sweep.erase(std::find(sweep.begin(), sweep.end(), &v));
    if (impl_->sim) {
        // The simulation may not keep a pointer to the shape freed below.
        if (v.fixedInWorld) {
            LeaveStatic(v);
            impl_->sim->WakeSleepersNear(v.fixed);
        }
        DetachPart(v);
    }
    impl_->volumes.erase(it);
}

// --- the step ---------------------------------------------------------------------------------

void PhysicsWorld::FindColliders() {
    for (auto& [id, v] : impl_->volumes) {
        v->taking = Participates(v->collider);
        v->placedNow = false;
    }
}

void PhysicsWorld::SyncVolumes() {
    auto& sweep = impl_->sweep;
    bool left = false;
    for (auto& [id, vp] : impl_->volumes) {
        Volume& v = *vp;
        Collider* c = v.collider;
        if (!v.taking) {
            left = left || v.active;
            v.active = false;
            continue;
        }
        const GameObject& o = c->Object();
        if (Place(v, *c, SizeFields(*c, v.kind))) v.placedNow = true;
        const Rigidbody* body = AttachedBody(v, *c);
        v.layer = o.Layer();
        v.trigger = c->isTrigger;
        v.body = body ? body->Id() : ComponentId{};
        if (!v.active) sweep.push_back(&v);
        v.active = true;
    }
    if (left)
        sweep.erase(std::remove_if(sweep.begin(), sweep.end(), [](const Volume* v) { return !v->active; }),
                    sweep.end());
    // Items falling in a column all overlap along the other axes: sweep along the most spread.
    if (!sweep.empty()) {
        lanes::F4 sums = lanes::Splat(0.0f), squares = lanes::Splat(0.0f);
        for (const Volume* v : sweep) {
            const lanes::F4 mid = Middle(v->placement);
            sums += mid;
            squares += mid * mid;
        }
        const Vec3 sum(sums[0], sums[1], sums[2]), sumSquares(squares[0], squares[1], squares[2]);
        const float n = static_cast<float>(sweep.size());
        const Vec3 spread = sumSquares / n - (sum / n) * (sum / n);
        int widest = 0;
        for (int axis = 1; axis < 3; ++axis)
            if (spread[axis] > spread[widest]) widest = axis;
        // Only a clear winner takes over, so the order is not resorted back and forth.
        if (spread[widest] > 1.5f * spread[impl_->sweepAxis]) impl_->sweepAxis = widest;
    }
    const int axis = impl_->sweepAxis;
    // Insertion sort: from one step to the next the order barely changes.
    for (size_t i = 1; i < sweep.size(); ++i) {
        Volume* v = sweep[i];
        const float lower = Along(v->placement.lower, axis);
        if (!(Along(sweep[i - 1]->placement.lower, axis) > lower)) continue;  // in place, as most are
        size_t j = i;
        for (; j > 0 && Along(sweep[j - 1]->placement.lower, axis) > lower; --j) sweep[j] = sweep[j - 1];
        sweep[j] = v;
    }
}

void PhysicsWorld::PlaceAgain(Volume& v, const Collider& c, const Vec4& size) {
    const GameObject& o = c.Object();
    v.size = size;
    ++v.placements;
    v.dims = WorldDims(c, v.kind);
    PlaceShape(v.placement, v.kind, v.dims, Vec3(Product(o.LocalToWorld(), Vec4(c.center, 1.0f))), o.Rotation());
    v.placed = true;
    // Read after the pose: reading it made it fresh, so a later move shows as a new version.
    v.poseVersion = o.PoseVersion();
    v.center = c.center;
}

template <int kAxis>
void PhysicsWorld::WalkSweep(std::vector<PairKey>& out) {
    const auto& sweep = impl_->sweep;
    const size_t n = sweep.size();
    for (size_t i = 0; i < n; ++i) {
        Volume& a = *sweep[i];
        const float reach = a.placement.upper[kAxis];
        for (size_t j = i + 1; j < n && sweep[j]->placement.lower[kAxis] <= reach; ++j) {
            Volume& b = *sweep[j];
            // Bounds first: most volumes in reach along one axis are apart along another.
            if (!OverlapWithinReach<kAxis>(a.placement, b.placement) || !Counts(a, b) || !Touching(a, b)) continue;
            out.push_back(Less(a.id, b.id) ? PairKey{a.id, b.id} : PairKey{b.id, a.id});
        }
    }
}

bool PhysicsWorld::CollectPairs(std::vector<PairKey>& out) {
    switch (impl_->sweepAxis) {
        case 0: WalkSweep<0>(out); break;
        case 1: WalkSweep<1>(out); break;
        default: WalkSweep<2>(out); break;
    }
    if (SamePairs(out, scratch_.found)) {
        if (scratch_.foundHeld) return false;
        out = scratch_.foundSorted;
        return true;
    }
    scratch_.found = out;
    std::sort(out.begin(), out.end(), PairLess);
    scratch_.foundSorted = out;
    return true;
}

[[gnu::always_inline]] inline bool PhysicsWorld::Touching(Volume& a, Volume& b) {
    // A volume placed this step has no test to reuse: looking would only cost.
    if (a.placedNow || b.placedNow) return ShapesOverlap(a.placement, b.placement);
    constexpr size_t kMaxTested = 8;
    Volume& keeper = Less(a.id, b.id) ? a : b;
    const Volume& other = &keeper == &a ? b : a;
    Volume::Tested* entry = nullptr;
    for (Volume::Tested& t : keeper.tested)
        if (t.other == other.id) {
            if (t.placements == keeper.placements && t.otherPlacements == other.placements &&
                t.keeperFirst == (&keeper == &a))
                return t.touching;
            entry = &t;
            break;
        }
    if (!entry) {
        if (keeper.tested.size() < kMaxTested) {
            entry = &keeper.tested.emplace_back();
        } else {
            entry = &keeper.tested[keeper.testedNext];
            keeper.testedNext = (keeper.testedNext + 1) % kMaxTested;
        }
        entry->other = other.id;
    }
    entry->placements = keeper.placements;
    entry->otherPlacements = other.placements;
    entry->keeperFirst = &keeper == &a;
    entry->touching = ShapesOverlap(a.placement, b.placement);
    return entry->touching;
}

bool PhysicsWorld::PairLess(const PairKey& x, const PairKey& y) {
    // Less on both ids, without branches: each id as one number, index above generation.
    const auto rank = [](ComponentId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; };
    const uint64_t xa = rank(x.a), ya = rank(y.a);
    return xa < ya || (xa == ya && rank(x.b) < rank(y.b));
}

void PhysicsWorld::Step() {
    FindColliders();
    if (impl_->sim) Simulate(engine_.GetTime().deltaTime);

    SyncVolumes();
    // Scratch lists kept from step to step: a step allocates nothing.
    std::vector<PairKey>& current = scratch_.current;
    current.clear();
    if (!CollectPairs(current)) return;
    std::vector<PairKey>& exits = scratch_.exits;
    std::vector<PairKey>& enters = scratch_.enters;
    exits.clear();
    enters.clear();
    scratch_.foundHeld = true;
    if (SamePairs(current, touching_)) return;
    std::set_difference(touching_.begin(), touching_.end(), current.begin(), current.end(),
                        std::back_inserter(exits), PairLess);
    std::set_difference(current.begin(), current.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(enters), PairLess);
    touching_.swap(current);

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
        scratch_.foundHeld = false;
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
    FindColliders();
    SyncVolumes();
    const PlacedShape query = PlaceShape(ColliderShape::Sphere, Vec3(std::max(radius, kMinExtent), 0.0f, 0.0f),
                                         center, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    const auto mask = static_cast<uint32_t>(layerMask);
    std::vector<ComponentId> found;
    for (const Volume* v : impl_->sweep)
        if (((mask >> v->layer) & 1u) && (includeTriggers || !v->trigger) &&
            BoundsOverlap(query, v->placement) && ShapesOverlap(query, v->placement))
            found.push_back(v->id);
    std::sort(found.begin(), found.end(), Less);
    for (ComponentId id : found)
        if (Collider* c = Resolve(id)) result.push_back(c);
    return result;
}

}  // namespace host
