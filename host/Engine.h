#pragma once
// The engine: owns every scene object and component, runs the frame, loads scenes.
//
// One frame, in this order (the same headless and windowed):
//   1. clock          time, unscaled and scaled delta, frame count; input edges forgotten
//   2. input          FramePhase::Input hooks (window events, the input script)
//   3. physics        FramePhase::Physics hooks (rigid bodies' fixed steps, trigger contacts)
//   4. first frame    OnFirstFrame of components that are active and enabled and not started
//   5. ticks          OnTick of started, active and enabled components, in creation order
//                     (only classes with their own OnTick stay on the walked list)
//   6. delayed calls  CallLater operations and delayed Destroy calls whose time has come
//   7. sequences      timed sequences whose wait is over resume
//   8. tweens         the tweening library's update (setters and completions)
//   9. late ticks     OnLateTick, as ticks; then FramePhase::LateUpdate hooks (animation, audio)
//  10. destruction    objects and components destroyed during the frame go, children first;
//                     then a requested scene load replaces the scene
//  11. render         FramePhase::Render hooks
// Every per-frame list is walked over a snapshot: what is added during the walk starts next
// frame, what is destroyed during it stays until step 10. Creation hooks of a loaded scene or
// template run all OnCreate first, then all OnEnable, parents before children.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/Component.h"
#include "host/GameObject.h"
#include "host/Handle.h"
#include "host/Input.h"
#include "host/Time.h"

namespace host {

class AssetDatabase;
class ObjectTemplate;
class Prefs;
class Random;
class Trace;
class Tweener;

struct EngineConfig {
    std::string assetsRoot = "assets";
    std::string dataDir;  // persistent store folder; empty keeps the store in memory
    uint64_t seed = 0;
};

enum class FramePhase { Input, Physics, LateUpdate, Render };

// Base of per-engine systems (physics world, audio, haptics, ...): made on first use with
// Engine::Service<T>(), destroyed with the engine after every object is gone.
class EngineService {
public:
    virtual ~EngineService() = default;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that handles resolve against (the most recently constructed live one of this thread).
    static Engine* Current();
    // Distinct for every engine made in this process.
    uint32_t Serial() const { return serial_; }
    const EngineConfig& Config() const { return config_; }

    // --- objects -------------------------------------------------------------------------------
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Destroys after the current frame (step 10); the rest of the calling code still runs.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys at step 10 of the first frame whose accumulated scaled delta since this call
    // reaches `delaySeconds` (as CallLater counts); 0 or less: this frame, as Destroy.
    void Destroy(GameObject* object, float delaySeconds);
    // Destroys at once: OnDisable and OnDestroy run now and every handle to it reads null on
    // return. Safe from any hook, the component's own included (touch nothing of it after).
    void DestroyComponentNow(Component* component);
    GameObject* Find(ObjectId id) const { return objects_.Get(id); }
    Component* Find(ComponentId id) const { return components_.Get(id); }
    // First object with this name in hierarchy order, active ones before inactive ones.
    GameObject* FindObject(std::string_view name) const;
    const std::vector<ObjectId>& RootObjects() const { return roots_; }
    template <typename T>
    T* FindComponentOfType() const {
        for (ObjectId id : roots_)
            if (GameObject* o = Find(id))
                if (T* t = o->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const SlotTable<ObjectId, GameObject>& ObjectTable() const { return objects_; }

    // Instantiates a template under `parent` (null: at the root); returns its root object.
    GameObject* Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent = nullptr);
    // A copy of a live object with its children (the ones not being destroyed) and components,
    // made like an instance: every registered field copied through the registry, references
    // into the original's hierarchy (objects, components, event handlers, operations) turned to
    // the copy's counterparts, others kept. The copy's root sits at the scene root at the
    // original's world position, rotation and scale, with the original's names, layers, active
    // and enabled flags. Components of unregistered classes and state outside the registered
    // fields (a body's velocity) are not copied. Returns the copy's root.
    GameObject* Clone(const GameObject& original);
    // Loads the resource `name` (assets/resources/NAME.json); logs and returns null on failure.
    std::shared_ptr<const ObjectTemplate> LoadResource(std::string_view name);

    // While a batch is open, new components and activation changes run no hooks; closing the
    // outermost batch runs creation and enable hooks for what became active.
    class HookBatch {
    public:
        explicit HookBatch(Engine& engine);
        ~HookBatch();
        HookBatch(const HookBatch&) = delete;
        HookBatch& operator=(const HookBatch&) = delete;

    private:
        Engine& engine_;
    };

    // --- frames --------------------------------------------------------------------------------
    // Runs one frame of `unscaledDelta` real seconds.
    void Frame(float unscaledDelta);
    const Time& GetTime() const { return time_; }
    // World poses worked out since the engine was made (a pose is cached until something moves).
    uint64_t PoseRebuilds() const { return poseRebuilds_; }
    // Changes whenever an object or component is made or destroyed, or an object is reparented,
    // renamed or switched on or off: lists gathered by walking the hierarchy hold while it stays
    // the same.
    uint64_t StructureVersion() const { return structureVersion_; }
    // Changes whenever an object already made moves to another parent: what an object finds
    // among its ancestors holds while this and their components stay.
    uint64_t HierarchyVersion() const { return hierarchyVersion_; }
    void SetTimeScale(float scale);
    Input& GetInput() { return input_; }
    Tweener& Tweens() { return *tweener_; }
    Random& Rand() { return *random_; }
    Prefs& GetPrefs() { return *prefs_; }
    Trace& GetTrace() { return *trace_; }
    AssetDatabase& Assets() { return *assets_; }

    // The engine's one T (constructed as T(Engine&) on first use).
    template <typename T>
    T& Service() {
        static_assert(std::is_base_of_v<EngineService, T>);
        if (T* found = FindService<T>()) return *found;
        auto made = std::make_unique<T>(*this);  // may make services of its own first
        T& service = *made;
        AdoptService(ServiceSlot<T>(), std::move(made));
        return service;
    }

    // The engine's T if one was made, else null (never makes one).
    template <typename T>
    T* FindService() const {
        static_assert(std::is_base_of_v<EngineService, T>);
        const uint32_t slot = ServiceSlot<T>();
        return slot < serviceBySlot_.size() ? static_cast<T*>(serviceBySlot_[slot]) : nullptr;
    }

    // Runs `hook` at `phase` of every frame until removed; returns an id for RemoveHook.
    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);
    // Called for every object just before it is freed, for the engine's whole life (systems drop
    // their per-object state).
    void AddDestroyListener(std::function<void(GameObject&)> listener);

    // The platform hid the game (false) or showed it again (true); listeners, kept for the
    // engine's whole life, are told in order.
    void AddVisibilityListener(std::function<void(bool shown)> listener);
    void NotifyVisibility(bool shown);

    // --- scenes --------------------------------------------------------------------------------
    int SceneCount() const { return static_cast<int>(buildList_.size()); }
    int ActiveSceneIndex() const { return activeSceneIndex_; }
    const std::string& ActiveSceneName() const { return activeSceneName_; }
    // Loads at once (start-up); on failure keeps the current scene and returns the error.
    bool LoadSceneNow(int buildIndex, std::string& error);
    // Loads after the current frame; a failure is logged and keeps the current scene.
    void LoadScene(int buildIndex);

    // --- used by the components' own API -------------------------------------------------------
    void StartSequence(Component& owner, std::string_view name, Sequence sequence);
    void StopSequences(const Component& owner, std::string_view name, bool all);
    bool IsSequenceRunning(const Component& owner, std::string_view name) const;
    void CallLater(Component& owner, std::string_view operation, float seconds);
    void CancelCalls(const Component& owner, std::string_view operation, bool all);
    bool IsCallPending(const Component& owner, std::string_view operation) const;

private:
    friend class GameObject;
    friend class Component;

    struct SequenceRecord {
        ComponentId owner;
        std::string name;
        Sequence::Handle handle;
        int64_t startFrame = 0;
        bool stopped = false;
        bool running = false;
    };
    struct DelayedCall {
        ComponentId owner;
        std::string operation;
        double remaining = 0.0;
        int64_t startFrame = 0;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        ObjectId object;
        double remaining = 0.0;
        int64_t startFrame = 0;
    };
    struct Hook {
        int id;
        std::function<void()> fn;
        bool removed = false;
    };
    static constexpr size_t kFramePhases = 4;

    // A number for each service class, the same in every engine of the process, handed out on
    // first use: services are looked up many times a frame.
    static uint32_t NewServiceSlot();
    template <typename T>
    static uint32_t ServiceSlot() {
        static const uint32_t slot = NewServiceSlot();
        return slot;
    }
    void AdoptService(uint32_t slot, std::unique_ptr<EngineService> service);

    void CountPoseRebuild() { ++poseRebuilds_; }
    // Objects made, destroyed, renamed or moved ready nothing that waits to start or tick
    // (activation, registration, start and enabling see to that themselves).
    void StructureChanged() {
        ++structureVersion_;
        Unreadied();
    }
    void ComponentEnabled(Component& component) {
        if (!component.started_) firstFramesFrom_ = 0;
        Readied(component);
    }
    void ComponentDisabled() { Unreadied(); }
    // A ready component may have stopped being ready or been freed.
    void Unreadied() {
        ++unreadyVersion_;
        ++tickEvents_;
    }
    void Reparented() { ++hierarchyVersion_; }
    // The component may have become ready to tick (it started or was enabled).
    void Readied(const Component& component);
    void MergeReadied(size_t phase);
    // Started, active and enabled, and not seen without the phase's hook (bit per late flag).
    static bool ReadyToTick(const Component* c, uint8_t bit);
    void TickListed(ComponentId id, bool late);
    // A tick reached the base class's hook: neither this component nor any other of its class has
    // that hook, so the class leaves the tick list.
    void NoTickHook(const Component& component);
    GameObject* FindObjectBelow(ObjectId id, std::string_view name, GameObject*& inactiveMatch) const;
    void RegisterObject(GameObject& object);
    void RegisterComponent(Component& component);
    void OnActivationChanged(GameObject& object, bool wasActiveInHierarchy);
    void ActivateSubtree(GameObject& object);
    void DeactivateSubtree(GameObject& object);
    void CollectSubtree(GameObject& object, std::vector<GameObject*>& out);
    void RunCreationHooks(std::span<const ComponentId> ids);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void DestroyNow(GameObject& object);
    // The destruction hooks of a component, then its id retired; its object still owns it.
    void TearDownComponent(Component& component);
    void FlushDestroyed();
    void DropSequences(ComponentId owner);
    void RunHooks(FramePhase phase);
    void RunFirstFrames();
    // Per tick phase (OnTick, OnLateTick): each has its own walk, with the phase fixed in it.
    template <bool late>
    void RunTicks();
    void RunDelayedCalls();
    void RunSequences();
    bool ResumeSequence(SequenceRecord& record);
    void ApplySceneLoad(int buildIndex);
    bool LoadBuildList(std::string& error);

    EngineConfig config_;
    uint32_t serial_ = 0;
    Time time_;
    Input input_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Tweener> tweener_;
    std::unique_ptr<AssetDatabase> assets_;

    SlotTable<ObjectId, GameObject> objects_;
    SlotTable<ComponentId, Component> components_;
    std::vector<std::unique_ptr<GameObject>> objectStorage_;  // owns every object, by slot index
    std::vector<ObjectId> roots_;
    // Per tick phase (OnTick, OnLateTick), in creation order: every component until its class is
    // seen to have no hook of its own for that phase.
    struct ListedTick {
        ComponentId id;
        uint64_t order;  // the component's creation order
    };
    std::vector<ListedTick> tickLists_[2];
    // Per class slot, the tick hooks (bit per late flag) its components may still have: a class
    // seen without one puts its later components on that list no more.
    std::vector<uint8_t> classTickHooks_;
    uint64_t componentsMade_ = 0;
    // The listed components that were started, active and enabled when checked, in creation order.
    // Kept up to date as components start or are enabled; gathered from the whole tick list again
    // when stale (bit per late flag): after an object switched on, or more readied than kept.
    struct ReadyTick {
        Component* component;  // to be read only while the list is known to hold
        ComponentId id;
        uint64_t order;
    };
    std::vector<ReadyTick> readyTicks_[2];
    uint8_t ticksStale_ = 3;
    // Per phase, components that may have become ready since its last walk.
    static constexpr size_t kReadiedKept = 64;
    std::vector<ComponentId> readied_[2];
    // Changes whenever a ready component may have stopped being ready or been freed (every
    // structure change, every disable). The ready lists are known to hold as of readyChecked_.
    uint64_t unreadyVersion_ = 0;
    uint64_t readyChecked_[2] = {~uint64_t{0}, ~uint64_t{0}};
    // Changes with anything that makes a tick walk look again: an unready, a readied, a stale list.
    uint64_t tickEvents_ = 0;
    std::vector<ComponentId> pendingFirst_;  // registered, not yet started
    // Only pendingFirst_ from here on may hold one ready to start: those before it waited when last
    // looked at, and only an activation or an enable (which set it to 0) can ready them.
    size_t firstFramesFrom_ = 0;
    // Pending ones torn down unstarted: their ids wait in pendingFirst_ for a walk of it all.
    size_t pendingGone_ = 0;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ComponentId> destroyComponentQueue_;
    std::vector<SequenceRecord> sequences_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedDestroy> delayedDestroys_;
    bool pruneTickList_ = false;  // a component was destroyed outside FlushDestroyed
    void PruneTickLists();
    std::vector<ComponentId> destroyIds_;    // the components DestroyNow calls are tearing down
    std::vector<Hook> hooks_[kFramePhases];  // per phase, in the order added
    // Hooks run in place, so those they add wait here until the running one has returned.
    std::vector<std::pair<FramePhase, Hook>> hooksAdded_;
    bool hooksRunning_ = false;
    bool hooksRemoved_ = false;  // some hook waits to be taken off at the end of the frame
    std::vector<std::function<void(GameObject&)>> destroyListeners_;
    std::vector<std::function<void(bool)>> visibilityListeners_;
    std::vector<std::pair<uint32_t, std::unique_ptr<EngineService>>> services_;  // by slot, in the order made
    std::vector<EngineService*> serviceBySlot_;
    int nextHookId_ = 1;
    uint64_t poseRebuilds_ = 0;
    uint64_t structureVersion_ = 0;
    uint64_t hierarchyVersion_ = 0;
    // FindObject's answers as of foundVersion_.
    static constexpr size_t kFoundNamesKept = 64;
    mutable std::vector<std::pair<std::string, ObjectId>> found_;
    mutable uint64_t foundVersion_ = ~uint64_t{0};

    int batchDepth_ = 0;
    std::vector<ComponentId> batchComponents_;
    std::vector<ComponentId> batchSpare_;  // an emptied list whose storage the next batch takes

    std::vector<std::string> buildList_;
    bool buildListLoaded_ = false;
    int activeSceneIndex_ = -1;
    std::string activeSceneName_;
    int pendingSceneLoad_ = -1;
};

}  // namespace host
