#pragma once
// Base of every behaviour on a scene object. The engine owns components and calls their hooks in
// one documented order (see Engine.h); hold a Ref<T> instead of a pointer across frames.

#include <string>
#include <string_view>

#include "host/GameObject.h"
#include "host/Handle.h"
#include "host/Reflection.h"
#include "host/Sequence.h"

namespace host {

class Engine;
class Collider;
struct Time;

class Component : public Reflected {
public:
    Component() = default;
    ~Component() override = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& Object() const { return *object_; }
    Engine& GetEngine() const { return object_->GetEngine(); }
    ComponentId Id() const { return id_; }
    // The registered type, or null for an unregistered class.
    const TypeInfo* Type() const { return type_; }
    // A small number naming the concrete class, the same for every component of it in the process;
    // 0 until the component is added to an object.
    uint32_t ClassSlot() const { return classSlot_; }

    bool Enabled() const { return enabled_; }
    // Runs the enable or disable hook when the object is active. Disabling does not stop sequences.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

    template <typename T>
    T* GetComponent() const { return object_->GetComponent<T>(); }

    // --- timed sequences ---------------------------------------------------------------------
    // Runs the sequence up to its first wait now (nothing at all if the object is inactive);
    // the rest runs on later frames. Stopped when the object is destroyed or becomes inactive.
    void StartSequence(Sequence sequence) { StartSequence({}, std::move(sequence)); }
    void StartSequence(std::string_view name, Sequence sequence);
    // Stops the running sequences started under `name`.
    void StopSequence(std::string_view name);
    void StopAllSequences();
    bool IsSequenceRunning(std::string_view name) const;

    // --- delayed calls -----------------------------------------------------------------------
    // Calls the registered operation `operation` (no argument) after `seconds` of scaled time,
    // on a later frame. Fires even while the component is disabled or its object inactive;
    // dropped when the component is destroyed.
    void CallLater(std::string_view operation, float seconds);
    // Cancels every pending delayed call of this component.
    void CancelCalls();
    // Cancels the pending delayed calls of one operation.
    void CancelCalls(std::string_view operation);
    bool IsCallPending(std::string_view operation) const;

protected:
    // Creation: once, when the object is first active in the hierarchy (all components of a
    // loaded scene or template exist and have their fields by then).
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    // Once, before the first tick, on the first frame the component is active and enabled.
    virtual void OnFirstFrame() {}
    // Classes that leave these alone are taken off the engine's tick lists after the first call
    // (so an override must not call these).
    virtual void OnTick();
    virtual void OnLateTick();
    virtual void OnDisable() {}
    // When the object or component is destroyed; only for components that were created.
    virtual void OnDestroy() {}
    // Physics contact with another volume; delivered to every component of the volume's object.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

    const Time& FrameTime() const;

private:
    friend class Engine;
    friend class GameObject;
    friend class PhysicsWorld;  // delivers the contact hooks

    GameObject* object_ = nullptr;
    ComponentId id_;
    const TypeInfo* type_ = nullptr;
    uint32_t classSlot_ = 0;
    uint64_t order_ = 0;  // creation order within its engine
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledHookRan_ = false;  // between an enable hook and its disable hook
    bool destroyPending_ = false;
    // Which tick hooks the class overrides, as far as the engine has seen (bit per late flag).
    uint8_t tickHooks_ = 3;
};

// The slot of a concrete component class (from 1 on), handed out on first request.
uint32_t ComponentClassSlot(const std::type_info& type);

// Calls a registered operation on a component; false when the type has no such operation or
// the argument kind does not match.
bool CallOperation(Component& component, std::string_view operation, const OpValue& arg,
                   OpValue* result = nullptr);

}  // namespace host
