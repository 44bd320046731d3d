#pragma once
// Designer-settable references. Each one resolves through the engine on use and reports "gone"
// once its target is destroyed, so holding one across frames is always safe.

#include <cstdint>
#include <memory>
#include <type_traits>

#include "host/Component.h"
#include "host/DataAsset.h"
#include "host/Handle.h"
#include "host/Reflection.h"

namespace host {

class Component;
class GameObject;
class ObjectTemplate;

// What references resolve against: the current engine's serial and handle tables (all empty
// while there is none), kept by the engine so resolving needs no call into it.
struct CurrentHandles {
    uint32_t serial = 0;
    const SlotTable<ObjectId, GameObject>* objects = nullptr;
    const SlotTable<ComponentId, Component>* components = nullptr;
};
extern constinit thread_local CurrentHandles g_currentHandles;

// Live object or component of the current engine, or null.
inline GameObject* ResolveObject(ObjectId id) {
    const auto* objects = g_currentHandles.objects;
    return objects ? objects->Get(id) : nullptr;
}
inline Component* ResolveComponent(ComponentId id) {
    const auto* components = g_currentHandles.components;
    return components ? components->Get(id) : nullptr;
}
inline ComponentId IdOf(const Component* component) { return component ? component->Id() : ComponentId{}; }
// Serial of the current engine (0 for none). References remember the engine they were made in,
// so a static reference (a scene singleton) kept from an earlier engine never finds anything.
inline uint32_t CurrentEngineSerial() { return g_currentHandles.serial; }

class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(ObjectId id) : id_(id), engine_(CurrentEngineSerial()) {}
    ObjectRef(const GameObject* object);  // NOLINT: a pointer converts to its handle

    GameObject* Get() const { return engine_ == CurrentEngineSerial() ? ResolveObject(id_) : nullptr; }
    GameObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }

private:
    ObjectId id_;
    uint32_t engine_ = 0;
};

// Also the form of a scene singleton: `static Ref<GameManager> instance;` reads null once the
// component is destroyed, and in any later engine.
template <typename T>
class Ref {
public:
    Ref() = default;
    // Refers to the component `id` if it is a T (checked once, here), else to nothing.
    explicit Ref(ComponentId id)
        : id_(dynamic_cast<T*>(ResolveComponent(id)) ? id : ComponentId{}), engine_(CurrentEngineSerial()) {}
    Ref(const T* component) : id_(IdOf(component)), engine_(CurrentEngineSerial()) {}  // NOLINT

    T* Get() const {
        if (engine_ != CurrentEngineSerial()) return nullptr;
        Component* c = ResolveComponent(id_);
        // An id never names another component, and this one was a T when the reference was made.
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
        else return dynamic_cast<T*>(c);
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ComponentId Id() const { return id_; }

private:
    ComponentId id_;
    uint32_t engine_ = 0;
};

// Data assets live for the whole run; the reference may be empty.
template <typename T>
using AssetRef = std::shared_ptr<T>;

// An object template (a file under assets/) that can be instantiated.
using TemplateRef = std::shared_ptr<const ObjectTemplate>;

template <>
struct FieldTraits<ObjectRef> {
    static FieldType Type() { return FieldType{FieldKind::Object}; }
    static void Assign(ObjectRef& dst, const FieldValue& v) {
        if (auto* p = std::get_if<ObjectId>(&v.value)) dst = ObjectRef(*p);
    }
    static FieldValue Read(const ObjectRef& v) { return {v.Id()}; }
};

template <typename T>
struct FieldTraits<Ref<T>> {
    static FieldType Type() {
        FieldType t{FieldKind::Component};
        t.refType = typeid(T);
        return t;
    }
    static void Assign(Ref<T>& dst, const FieldValue& v) {
        if (auto* p = std::get_if<ComponentId>(&v.value)) dst = Ref<T>(*p);
    }
    static FieldValue Read(const Ref<T>& v) { return {v.Id()}; }
};

template <typename T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
    static FieldType Type() {
        FieldType t{FieldKind::Asset};
        t.refType = typeid(T);
        return t;
    }
    static void Assign(std::shared_ptr<T>& dst, const FieldValue& v) {
        if (auto* p = std::get_if<std::shared_ptr<DataAsset>>(&v.value))
            dst = std::dynamic_pointer_cast<T>(*p);
    }
    static FieldValue Read(const std::shared_ptr<T>& v) {
        return {std::const_pointer_cast<DataAsset>(std::shared_ptr<const DataAsset>(v))};
    }
};

template <>
struct FieldTraits<TemplateRef> {
    static FieldType Type() { return FieldType{FieldKind::Template}; }
    static void Assign(TemplateRef& dst, const FieldValue& v) {
        if (auto* p = std::get_if<TemplateRef>(&v.value)) dst = *p;
    }
    static FieldValue Read(const TemplateRef& v) { return {v}; }
};

}  // namespace host
