#pragma once
// Designer-settable references. Each one resolves through the engine on use and reports "gone"
// once its target is destroyed, so holding one across frames is always safe.

#include <memory>
#include <type_traits>

#include "host/DataAsset.h"
#include "host/Handle.h"
#include "host/Reflection.h"

namespace host {

class Component;
class GameObject;
class ObjectTemplate;

// Live object or component of the current engine, or null.
GameObject* ResolveObject(ObjectId id);
Component* ResolveComponent(ComponentId id);
ComponentId IdOf(const Component* component);

class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(ObjectId id) : id_(id) {}
    ObjectRef(const GameObject* object);  // NOLINT: a pointer converts to its handle

    GameObject* Get() const { return ResolveObject(id_); }
    GameObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }

private:
    ObjectId id_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(ComponentId id) : id_(id) {}
    Ref(const T* component) : id_(IdOf(component)) {}  // NOLINT: a pointer converts to its handle

    T* Get() const { return dynamic_cast<T*>(ResolveComponent(id_)); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ComponentId Id() const { return id_; }

private:
    ComponentId id_;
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
};

template <>
struct FieldTraits<TemplateRef> {
    static FieldType Type() { return FieldType{FieldKind::Template}; }
    static void Assign(TemplateRef& dst, const FieldValue& v) {
        if (auto* p = std::get_if<TemplateRef>(&v.value)) dst = *p;
    }
};

}  // namespace host
