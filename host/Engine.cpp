#include "host/Engine.h"

#include <algorithm>
#include <atomic>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "host/AssetDatabase.h"
#include "host/Log.h"
#include "host/Prefs.h"
#include "host/Random.h"
#include "host/Refs.h"
#include "host/TemplateInstantiator.h"
#include "host/Trace.h"
#include "host/Tweener.h"

namespace host {

namespace {
// Each thread may run its own engine (the simulator plays runs side by side); serials stay unique
// across threads so a reference never resolves in another thread's engine.
thread_local Engine* g_current = nullptr;
std::atomic<uint32_t> g_lastSerial{0};

// The registered type of a component class. A registration is never replaced or removed, so one
// found is remembered (per thread, by the address of the class's type record); a class not
// registered yet is looked up again next time.
const TypeInfo* RegisteredType(const std::type_info& cppType) {
    thread_local std::unordered_map<const std::type_info*, const TypeInfo*> found;
    if (auto it = found.find(&cppType); it != found.end()) return it->second;
    const TypeInfo* type = TypeRegistry::Global().Find(std::type_index(cppType));
    if (type) found.emplace(&cppType, type);
    return type;
}
}  // namespace

constinit thread_local CurrentHandles g_currentHandles;

Engine* Engine::Current() { return g_current; }
ObjectRef::ObjectRef(const GameObject* object)
    : id_(object ? object->Id() : ObjectId{}), engine_(CurrentEngineSerial()) {}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      serial_(++g_lastSerial),
      trace_(std::make_unique<Trace>()),
      prefs_(std::make_unique<Prefs>()),
      random_(std::make_unique<Random>(config_.seed)),
      tweener_(std::make_unique<Tweener>(&objects_)),
      assets_(std::make_unique<AssetDatabase>(config_.assetsRoot)) {
    g_current = this;
    g_currentHandles = {serial_, &objects_, &components_};
    SetLogTrace(trace_.get());
    prefs_->SetTrace(trace_.get());
    if (!config_.dataDir.empty()) {
        std::string error;
        if (!prefs_->Open(config_.dataDir, error)) LogLine(error);
    }
}

Engine::~Engine() {
    const std::vector<ObjectId> roots = roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (GameObject* o = Find(*it)) DestroyNow(*o);
    for (auto& record : sequences_)
        if (record.handle) record.handle.destroy();
    sequences_.clear();
    tweener_->KillAll();
    // Newest first: a service may use one made before it (but no longer finds itself).
    while (!services_.empty()) {
        serviceBySlot_[services_.back().first] = nullptr;
        services_.pop_back();
    }
    trace_->Close();
    SetLogTrace(nullptr);
    if (g_current == this) {
        g_current = nullptr;
        g_currentHandles = {};
    }
}

uint32_t Engine::NewServiceSlot() {
    static std::atomic<uint32_t> last{0};
    return last.fetch_add(1);
}

void Engine::AdoptService(uint32_t slot, std::unique_ptr<EngineService> service) {
    if (serviceBySlot_.size() <= slot) serviceBySlot_.resize(slot + 1, nullptr);
    serviceBySlot_[slot] = service.get();
    services_.emplace_back(slot, std::move(service));
}

// --- objects --------------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    StructureChanged();
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    raw->id_ = objects_.Add(raw);
    if (objectStorage_.size() <= raw->id_.index) objectStorage_.resize(raw->id_.index + 1);
    objectStorage_[raw->id_.index] = std::move(object);
    if (parent) {
        raw->parent_ = parent->id_;
        parent->children_.push_back(raw->id_);
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(raw->id_);
    }
    return raw;
}

void Engine::RegisterComponent(Component& component) {
    StructureChanged();
    component.id_ = components_.Add(&component);
    component.type_ = RegisteredType(typeid(component));
    component.classSlot_ = ComponentClassSlot(typeid(component));
    component.order_ = ++componentsMade_;
    if (classTickHooks_.size() <= component.classSlot_) classTickHooks_.resize(component.classSlot_ + 1, 3);
    component.tickHooks_ = classTickHooks_[component.classSlot_];
    for (uint8_t phase = 0; phase < 2; ++phase)
        if (component.tickHooks_ & (1u << phase)) tickLists_[phase].push_back({component.id_, component.order_});
    firstFramesFrom_ = std::min(firstFramesFrom_, pendingFirst_.size());
    pendingFirst_.push_back(component.id_);
    if (batchDepth_ > 0) {
        batchComponents_.push_back(component.id_);
    } else {
        RunCreationHooks({&component.id_, 1});
    }
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (ObjectId id : o->children_)
            if (GameObject* c = Find(id)) stack.push_back(c);
    }
    destroyQueue_.push_back(object->id_);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    destroyComponentQueue_.push_back(component->id_);
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->destroyPending_) return;
    if (delaySeconds <= 0.0f) {
        Destroy(object);
        return;
    }
    delayedDestroys_.push_back({object->id_, delaySeconds, time_.frameCount});
}

void Engine::DestroyComponentNow(Component* component) {
    if (!component || !components_.Alive(component->id_)) return;
    StructureChanged();
    GameObject& owner = *component->object_;
    // Lists gathered by subtree version hold the first component of each kind on an object.
    owner.SubtreeChanged();
    TearDownComponent(*component);
    // Freed here, unless a hook of the tear-down already destroyed it now itself.
    auto& list = owner.components_;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [component](const std::unique_ptr<Component>& p) { return p.get() == component; }),
               list.end());
    pruneTickList_ = true;
}

GameObject* Engine::FindObject(std::string_view name) const {
    // Gameplay code looks the same few names up every frame; the answers hold while nothing is
    // made, destroyed, moved in the hierarchy, switched on or off, or renamed.
    if (foundVersion_ != structureVersion_ || found_.size() > kFoundNamesKept) {
        found_.clear();
        foundVersion_ = structureVersion_;
    }
    for (const auto& [known, id] : found_)
        if (known == name) return Find(id);
    GameObject* inactiveMatch = nullptr;
    GameObject* match = nullptr;
    for (ObjectId id : roots_)
        if ((match = FindObjectBelow(id, name, inactiveMatch))) break;
    if (!match) match = inactiveMatch;
    found_.emplace_back(std::string(name), match ? match->id_ : ObjectId{});
    return match;
}

// Depth first in hierarchy order without a work list: this runs every frame for some callers.
GameObject* Engine::FindObjectBelow(ObjectId id, std::string_view name, GameObject*& inactiveMatch) const {
    GameObject* o = Find(id);
    if (!o) return nullptr;
    if (o->Name() == name) {
        if (o->ActiveInHierarchy()) return o;
        if (!inactiveMatch) inactiveMatch = o;
    }
    for (ObjectId child : o->children_)
        if (GameObject* found = FindObjectBelow(child, name, inactiveMatch)) return found;
    return nullptr;
}

GameObject* Engine::Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent) {
    return InstantiateTemplate(*this, objectTemplate, parent);
}

GameObject* Engine::Clone(const GameObject& original) { return CloneHierarchy(*this, original); }

std::shared_ptr<const ObjectTemplate> Engine::LoadResource(std::string_view name) {
    std::string error;
    auto result = assets_->LoadResource(name, error);
    if (!result) LogLine(error);
    return result;
}

Engine::HookBatch::HookBatch(Engine& engine) : engine_(engine) { ++engine_.batchDepth_; }

Engine::HookBatch::~HookBatch() {
    if (--engine_.batchDepth_ > 0) return;
    // Hooks may open batches of their own, which fill the list again: it is handed over, and the
    // storage of the last one run is kept for the next batch.
    std::vector<ComponentId> ids = std::move(engine_.batchComponents_);
    engine_.batchComponents_ = std::move(engine_.batchSpare_);
    engine_.batchComponents_.clear();
    engine_.RunCreationHooks(ids);
    ids.clear();
    engine_.batchSpare_ = std::move(ids);
}

// --- activation -----------------------------------------------------------------------------------

void Engine::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (ObjectId id : object.children_)
        if (GameObject* c = Find(id); c && c->activeSelf_) CollectSubtree(*c, out);
}

void Engine::RunCreationHooks(std::span<const ComponentId> ids) {
    for (ComponentId id : ids) {
        Component* c = Find(id);
        if (!c || c->created_ || !c->object_->ActiveInHierarchy()) continue;
        c->created_ = true;
        c->OnCreate();
    }
    for (ComponentId id : ids)
        if (Component* c = Find(id)) EnableComponent(*c);
}

void Engine::EnableComponent(Component& component) {
    if (!component.created_ || component.enabledHookRan_ || !component.IsActiveAndEnabled()) return;
    component.enabledHookRan_ = true;
    component.OnEnable();
}

void Engine::DisableComponent(Component& component) {
    if (!component.enabledHookRan_) return;
    component.enabledHookRan_ = false;
    component.OnDisable();
}

void Engine::OnActivationChanged(GameObject& object, bool wasActiveInHierarchy) {
    const bool now = object.ActiveInHierarchy();
    // Becoming active in the hierarchy is the one change of structure that can ready a tick.
    if (now && !wasActiveInHierarchy) {
        ticksStale_ = 3;
        ++tickEvents_;
        firstFramesFrom_ = 0;
    }
    if (now == wasActiveInHierarchy || batchDepth_ > 0) return;
    if (now) ActivateSubtree(object);
    else DeactivateSubtree(object);
}

void Engine::ActivateSubtree(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<ComponentId> ids;
    for (GameObject* o : subtree)
        for (const auto& c : o->components_) ids.push_back(c->id_);
    RunCreationHooks(ids);
}

void Engine::DeactivateSubtree(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<ComponentId> ids;
    for (GameObject* o : subtree)
        for (const auto& c : o->components_) ids.push_back(c->id_);
    for (ComponentId id : ids) {
        DropSequences(id);
        if (Component* c = Find(id)) DisableComponent(*c);
    }
}

// --- destruction ----------------------------------------------------------------------------------

void Engine::TearDownComponent(Component& component) {
    const ComponentId id = component.id_;
    if (!components_.Alive(id)) return;
    DisableComponent(component);
    // An OnDisable that destroyed it now has done the rest already.
    if (!components_.Alive(id)) return;
    if (!component.started_) ++pendingGone_;
    // Cleared first: a destroy-now from inside OnDestroy must not run it twice.
    if (std::exchange(component.created_, false)) component.OnDestroy();
    DropSequences(id);
    for (auto& call : delayedCalls_)
        if (call.owner == id) call.cancelled = true;
    components_.Remove(id);
}

void Engine::DestroyNow(GameObject& object) {
    StructureChanged();
    object.destroyPending_ = true;
    // Children go first, last child first.
    for (size_t i = object.children_.size(); i-- > 0;)
        if (GameObject* child = Find(object.children_[i])) DestroyNow(*child);
    // By id: a hook may destroy a sibling now, which takes it out of the list. The ids go on a
    // stack shared with the destroy-nows those hooks start, read by index as it grows past them.
    const size_t base = destroyIds_.size();
    for (const auto& c : object.components_) destroyIds_.push_back(c->id_);
    for (size_t i = destroyIds_.size(); i-- > base;)
        if (Component* c = Find(destroyIds_[i])) TearDownComponent(*c);
    destroyIds_.resize(base);
    for (size_t i = 0; i < destroyListeners_.size(); ++i) {
        auto listener = destroyListeners_[i];  // a listener may add listeners
        listener(object);
    }

    tweener_->KillLinked(object.id_);

    auto& siblings = object.Parent() ? object.Parent()->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), object.id_), siblings.end());
    const ObjectId id = object.id_;
    objects_.Remove(id);
    objectStorage_[id.index].reset();
}

void Engine::FlushDestroyed() {
    if (destroyQueue_.empty() && destroyComponentQueue_.empty() && !pruneTickList_) return;
    // Destruction hooks may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        std::vector<ComponentId> components = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (ComponentId id : components) {
            DestroyComponentNow(Find(id));
        }
        std::vector<ObjectId> objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (ObjectId id : objects)
            if (GameObject* o = Find(id)) DestroyNow(*o);
    }
    PruneTickLists();
}

void Engine::PruneTickLists() {
    for (uint8_t phase = 0; phase < 2; ++phase) {
        std::erase_if(tickLists_[phase], [this, phase](const ListedTick& tick) {
            const Component* c = Find(tick.id);
            return !c || !(c->tickHooks_ & classTickHooks_[c->classSlot_] & (1u << phase));
        });
    }
    pruneTickList_ = false;
    // The ready lists drop what left the tick lists at their next check.
    Unreadied();
}

void Engine::NoTickHook(const Component& component) {
    classTickHooks_[component.classSlot_] &= component.tickHooks_;
    pruneTickList_ = true;
}

void Engine::Readied(const Component& component) {
    for (uint8_t phase = 0; phase < 2; ++phase) {
        const uint8_t bit = static_cast<uint8_t>(1u << phase);
        if ((ticksStale_ & bit) || !(component.tickHooks_ & bit)) continue;
        if (readied_[phase].size() < kReadiedKept) {
            readied_[phase].push_back(component.id_);
        } else {
            ticksStale_ |= bit;
            readied_[phase].clear();
        }
        ++tickEvents_;
    }
}

// --- sequences and delayed calls ------------------------------------------------------------------

void Engine::StartSequence(Component& owner, std::string_view name, Sequence sequence) {
    if (!owner.object_->ActiveInHierarchy() || owner.destroyPending_) return;
    Sequence::Handle handle = sequence.Release();
    if (!handle) return;
    sequences_.push_back({owner.id_, std::string(name), handle, time_.frameCount, false, false});
    // The body runs up to its first wait during this call.
    ResumeSequence(sequences_.back());
}

bool Engine::ResumeSequence(SequenceRecord& record) {
    // The vector may grow while the body runs; keep the slot by position, not by reference.
    const size_t index = static_cast<size_t>(&record - sequences_.data());
    Sequence::Handle handle = record.handle;
    record.running = true;
    handle.resume();
    SequenceRecord& after = sequences_[index];
    after.running = false;
    if (after.stopped || handle.done()) {
        handle.destroy();
        after.handle = {};
        return false;
    }
    return true;
}

void Engine::StopSequences(const Component& owner, std::string_view name, bool all) {
    for (auto& record : sequences_) {
        if (!record.handle || record.owner != owner.id_ || (!all && record.name != name)) continue;
        record.stopped = true;
        if (!record.running) {
            record.handle.destroy();
            record.handle = {};
        }
    }
}

void Engine::DropSequences(ComponentId owner) {
    for (auto& record : sequences_) {
        if (!record.handle || record.owner != owner) continue;
        record.stopped = true;
        if (!record.running) {
            record.handle.destroy();
            record.handle = {};
        }
    }
}

bool Engine::IsSequenceRunning(const Component& owner, std::string_view name) const {
    for (const auto& record : sequences_)
        if (record.handle && !record.stopped && record.owner == owner.id_ && record.name == name)
            return true;
    return false;
}

void Engine::RunSequences() {
    const size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        SequenceRecord& record = sequences_[i];
        if (!record.handle || record.startFrame == time_.frameCount) continue;
        if (!components_.Alive(record.owner)) {
            record.handle.destroy();
            record.handle = {};
            continue;
        }
        auto& promise = record.handle.promise();
        switch (promise.wait) {
            case WaitKind::ScaledSeconds: promise.remaining -= time_.deltaTime; break;
            case WaitKind::RealSeconds: promise.remaining -= time_.unscaledDeltaTime; break;
            case WaitKind::Frame:
            case WaitKind::None: promise.remaining = 0.0; break;
        }
        if (promise.remaining <= kTimeEpsilon) ResumeSequence(record);
    }
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const SequenceRecord& r) { return !r.handle; }),
                     sequences_.end());
}

void Engine::CallLater(Component& owner, std::string_view operation, float seconds) {
    delayedCalls_.push_back({owner.id_, std::string(operation), seconds, time_.frameCount, false});
}

void Engine::CancelCalls(const Component& owner, std::string_view operation, bool all) {
    for (auto& call : delayedCalls_)
        if (call.owner == owner.id_ && (all || call.operation == operation)) call.cancelled = true;
}

bool Engine::IsCallPending(const Component& owner, std::string_view operation) const {
    for (const auto& call : delayedCalls_)
        if (!call.cancelled && call.owner == owner.id_ && call.operation == operation) return true;
    return false;
}

void Engine::RunDelayedCalls() {
    const size_t count = delayedCalls_.size();
    for (size_t i = 0; i < count; ++i) {
        DelayedCall& call = delayedCalls_[i];
        if (call.cancelled || call.startFrame == time_.frameCount) continue;
        call.remaining -= time_.deltaTime;
        if (call.remaining > kTimeEpsilon) continue;
        call.cancelled = true;
        const ComponentId owner = call.owner;
        const std::string operation = call.operation;  // the list may grow during the call
        if (Component* c = Find(owner)) CallOperation(*c, operation, {});
    }
    delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                       [](const DelayedCall& c) { return c.cancelled; }),
                        delayedCalls_.end());

    for (DelayedDestroy& d : delayedDestroys_) {
        if (d.startFrame == time_.frameCount) continue;
        d.remaining -= time_.deltaTime;
        if (d.remaining <= kTimeEpsilon) Destroy(Find(d.object));
    }
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return d.remaining <= kTimeEpsilon; }),
                           delayedDestroys_.end());
}

// --- the frame ------------------------------------------------------------------------------------

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    const bool empty = !hook;
    Hook added{nextHookId_, std::move(hook), empty};
    hooksRemoved_ = hooksRemoved_ || empty;
    if (hooksRunning_) hooksAdded_.emplace_back(phase, std::move(added));
    else hooks_[static_cast<size_t>(phase)].push_back(std::move(added));
    return nextHookId_++;
}

void Engine::RemoveHook(int id) {
    auto remove = [this, id](Hook& h) {
        if (h.id != id) return;
        h.removed = true;
        hooksRemoved_ = true;
        // A hook that is running (perhaps this one) keeps its captures until the frame ends.
        if (!hooksRunning_) h.fn = nullptr;
    };
    for (auto& list : hooks_)
        for (Hook& h : list) remove(h);
    for (auto& [phase, h] : hooksAdded_) remove(h);
}

void Engine::AddDestroyListener(std::function<void(GameObject&)> listener) {
    destroyListeners_.push_back(std::move(listener));
}

void Engine::AddVisibilityListener(std::function<void(bool shown)> listener) {
    visibilityListeners_.push_back(std::move(listener));
}

void Engine::NotifyVisibility(bool shown) {
    // By index and by copy: a listener may add listeners.
    for (size_t i = 0; i < visibilityListeners_.size(); ++i) {
        auto fn = visibilityListeners_[i];
        fn(shown);
    }
}

void Engine::RunHooks(FramePhase phase) {
    static_assert(static_cast<size_t>(FramePhase::Render) + 1 == kFramePhases);
    std::vector<Hook>& list = hooks_[static_cast<size_t>(phase)];
    hooksRunning_ = true;
    // By index: hooks added of this phase run in this pass too.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].removed) continue;
        list[i].fn();
        if (hooksAdded_.empty()) continue;
        for (auto& [to, hook] : hooksAdded_) hooks_[static_cast<size_t>(to)].push_back(std::move(hook));
        hooksAdded_.clear();
    }
    hooksRunning_ = false;
}

void Engine::SetTimeScale(float scale) { time_.timeScale = std::max(0.0f, scale); }

void Engine::RunFirstFrames() {
    // Most waiting components sit on inactive objects; those torn down unstarted are dropped by a
    // walk of the whole list once they could be half of it.
    if (pendingGone_ * 2 > pendingFirst_.size()) firstFramesFrom_ = 0;
    if (firstFramesFrom_ == 0) pendingGone_ = 0;
    const size_t count = pendingFirst_.size();
    const size_t from = firstFramesFrom_;
    if (from >= count) return;
    // Hooks may lower it again (an enable, an activation) or register more.
    firstFramesFrom_ = count;
    // Compacted in place; hooks may append, which lands after `count` and waits for next frame.
    size_t kept = from;
    for (size_t i = from; i < count; ++i) {
        const ComponentId id = pendingFirst_[i];
        Component* c = Find(id);
        if (!c || c->started_) continue;
        if (!c->created_ || !c->IsActiveAndEnabled()) {
            pendingFirst_[kept++] = id;
            continue;
        }
        c->started_ = true;
        Readied(*c);
        c->OnFirstFrame();
    }
    pendingFirst_.erase(pendingFirst_.begin() + static_cast<std::ptrdiff_t>(kept),
                        pendingFirst_.begin() + static_cast<std::ptrdiff_t>(count));
    // What the hooks registered moved down to `kept` with the rest of the tail.
    firstFramesFrom_ = std::min(firstFramesFrom_, kept);
}

bool Engine::ReadyToTick(const Component* c, uint8_t bit) {
    return c && c->started_ && (c->tickHooks_ & bit) && c->IsActiveAndEnabled();
}

void Engine::MergeReadied(size_t phase) {
    const uint8_t bit = static_cast<uint8_t>(1u << phase);
    std::vector<ReadyTick>& ready = readyTicks_[phase];
    for (ComponentId id : readied_[phase]) {
        Component* c = Find(id);
        if (!ReadyToTick(c, bit)) continue;
        const auto at = std::lower_bound(ready.begin(), ready.end(), c->order_,
                                         [](const ReadyTick& tick, uint64_t order) { return tick.order < order; });
        if (at == ready.end() || at->order != c->order_) ready.insert(at, {c, id, c->order_});
    }
    readied_[phase].clear();
}

template <bool late>
void Engine::RunTicks() {
    constexpr size_t phase = late ? 1 : 0;
    constexpr uint8_t bit = late ? 2 : 1;
    const std::vector<ListedTick>& list = tickLists_[phase];
    std::vector<ReadyTick>& ready = readyTicks_[phase];
    // Most listed components wait on inactive objects; the walk visits only the ready ones.
    if (ticksStale_ & bit) {
        ready.clear();
        for (const ListedTick& tick : list)
            if (Component* c = Find(tick.id); ReadyToTick(c, bit)) ready.push_back({c, tick.id, tick.order});
        ticksStale_ &= static_cast<uint8_t>(~bit);
        readied_[phase].clear();
        readyChecked_[phase] = unreadyVersion_;
    } else {
        if (readyChecked_[phase] != unreadyVersion_) {
            // Only those switched off, disabled, destroyed or taken off the list since drop out.
            std::erase_if(ready, [&](const ReadyTick& tick) { return !ReadyToTick(Find(tick.id), bit); });
            readyChecked_[phase] = unreadyVersion_;
        }
        if (!readied_[phase].empty()) MergeReadied(phase);
    }
    const size_t count = list.size();
    // Nothing was switched off, disabled or destroyed since the list was checked; once something
    // is, the rest of the walk looks each one up by id.
    bool checked = true;
    // Hooks cannot change `ready` itself: only this walk merges into it, so its start and size are
    // read again only after a merge.
    const ReadyTick* ticks = ready.data();
    size_t size = ready.size();
    for (size_t k = 0; k < size; ++k) {
        if (checked) {
            // Most ticks change nothing the walk keeps: those run in a loop of their own, which
            // stops at the first that does.
            for (; k < size; ++k) {
                Component& c = *ticks[k].component;
                const uint64_t events = tickEvents_;
                if constexpr (late) c.OnLateTick();
                else c.OnTick();
                if (tickEvents_ != events) break;
                if (!(c.tickHooks_ & bit)) NoTickHook(c);
            }
            if (k == size) return;
            checked = readyChecked_[phase] == unreadyVersion_;
            if (checked) {
                if (const Component& c = *ticks[k].component; !(c.tickHooks_ & bit)) NoTickHook(c);
            } else if (const Component* after = Find(ticks[k].id); after && !(after->tickHooks_ & bit)) {
                NoTickHook(*after);
            }
        } else {
            TickListed(ticks[k].id, late);
        }
        const uint64_t order = ticks[k].order;
        if (ticksStale_ & bit) {
            // A hook switched an object on, which may have readied any further down the list: the
            // rest is checked one by one.
            const auto next = std::upper_bound(list.begin(), list.end(), order,
                                               [](uint64_t o, const ListedTick& t) { return o < t.order; });
            for (size_t j = static_cast<size_t>(next - list.begin()); j < std::min(count, list.size()); ++j)
                TickListed(list[j].id, late);
            return;
        }
        if (!readied_[phase].empty()) {
            // A hook started or enabled some: the later ones tick this frame.
            MergeReadied(phase);
            ticks = ready.data();
            size = ready.size();
            k = static_cast<size_t>(std::lower_bound(ready.begin(), ready.end(), order,
                                                     [](const ReadyTick& t, uint64_t o) { return t.order < o; }) -
                                    ready.begin());
        }
    }
}

void Engine::TickListed(ComponentId id, bool late) {
    const uint8_t bit = late ? 2 : 1;
    Component* c = Find(id);
    if (!ReadyToTick(c, bit)) return;
    if (late) c->OnLateTick();
    else c->OnTick();
    // Looked up again: the hook may have destroyed it now. Taken off at the end of the frame.
    if (const Component* after = Find(id); after && !(after->tickHooks_ & bit)) NoTickHook(*after);
}

void Engine::Frame(float unscaledDelta) {
    time_.unscaledDeltaTime = unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.unscaledTime += unscaledDelta;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    trace_->SetClock(time_.frameCount, time_.unscaledTime);
    input_.BeginFrame();

    RunHooks(FramePhase::Input);
    RunHooks(FramePhase::Physics);
    RunFirstFrames();
    RunTicks<false>();
    RunDelayedCalls();
    RunSequences();
    tweener_->Update(time_.deltaTime, time_.unscaledDeltaTime);
    RunTicks<true>();
    RunHooks(FramePhase::LateUpdate);
    FlushDestroyed();
    if (pendingSceneLoad_ >= 0) {
        const int index = std::exchange(pendingSceneLoad_, -1);
        std::string error;
        if (!LoadSceneNow(index, error)) LogLine(error);
    }
    RunHooks(FramePhase::Render);
    if (std::exchange(hooksRemoved_, false))
        for (auto& list : hooks_)
            list.erase(std::remove_if(list.begin(), list.end(), [](const Hook& h) { return h.removed; }), list.end());
    trace_->EndFrame();
}

// --- scenes ---------------------------------------------------------------------------------------

bool Engine::LoadBuildList(std::string& error) {
    if (buildListLoaded_) return true;
    if (!assets_->LoadBuildList(buildList_, error)) return false;
    buildListLoaded_ = true;
    return true;
}

void Engine::LoadScene(int buildIndex) { pendingSceneLoad_ = buildIndex; }

bool Engine::LoadSceneNow(int buildIndex, std::string& error) {
    if (!LoadBuildList(error)) return false;
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        error = "scene build index " + std::to_string(buildIndex) + " is not in " + assets_->Root() +
                "/scenes/build.json (" + std::to_string(SceneCount()) + " scenes)";
        return false;
    }
    // Parse and check the new scene completely before the old one is touched.
    std::shared_ptr<const SceneData> scene = assets_->LoadScene(buildList_[buildIndex], error);
    if (!scene) return false;

    FlushDestroyed();
    const std::vector<ObjectId> roots = roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (GameObject* o = Find(*it); o && !o->SurvivesSceneLoad()) DestroyNow(*o);
    FlushDestroyed();
    PruneTickLists();

    activeSceneIndex_ = buildIndex;
    activeSceneName_ = scene->name;
    if (trace_->Enabled()) trace_->Event("scene").Field("index", buildIndex).Field("name", scene->name);
    InstantiateTemplate(*this, *scene->objects, nullptr);
    return true;
}

}  // namespace host
