#pragma once
// Reflection registry: every component and data-asset type registers its name, its designer-set
// fields (filled by the loader) and its public operations (reached by designer events, delayed
// calls by name, animation events and the input script's `call`).
//
// Registration is explicit: each folder has one function that adds its types, called at start-up.

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "host/Curve.h"
#include "host/Handle.h"
#include "host/MathTypes.h"

namespace host {

class Component;
class DataAsset;
class ObjectTemplate;
class TypeInfo;
class DesignerEvent;
class OperationRef;

// Common base of everything the registry can create and call into.
class Reflected {
public:
    virtual ~Reflected() = default;
};

// Argument and result of an operation. An Object argument is never authored: it is the value a
// designer event passes on when it is invoked with one (the other volume of a trigger contact).
using OpValue = std::variant<std::monostate, bool, int, float, std::string, ObjectId, Vec2, Vec3, Vec4, Color>;
enum class OpKind : uint8_t { None, Bool, Int, Float, String, Object, Vec2, Vec3, Vec4, Color };

std::string_view OpKindName(OpKind kind);
// Parses text ("true", "3", "0.5", anything for strings; vectors as numbers separated by commas or
// spaces, "1,0.5,0"; colours the same with 3 or 4 channels 0..1, or "#RRGGBB" / "#RRGGBBAA") into a
// value of `kind`.
bool ParseOpValue(OpKind kind, std::string_view text, OpValue& out);

struct OperationInfo {
    std::string name;
    OpKind arg = OpKind::None;
    OpKind result = OpKind::None;
    std::function<OpValue(Reflected& self, const OpValue& arg)> call;
};

enum class FieldKind : uint8_t {
    Bool, Int, Float, String, Vec2, Vec3, Vec4, Color, Enum,
    Object,     // ObjectRef
    Component,  // Ref<T>
    Asset,      // AssetRef<T>
    Template,   // TemplateRef
    Event,      // DesignerEvent
    Operation,  // OperationRef: a bound operation with no argument returning a value
    List,       // std::vector<element>
    Curve,      // Curve
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::pair<std::string, int>* FindName(std::string_view n) const;
    const std::pair<std::string, int>* FindValue(int v) const;
};

struct FieldType {
    FieldType() = default;
    explicit FieldType(FieldKind k) : kind(k) {}

    FieldKind kind = FieldKind::Bool;
    std::type_index refType = typeid(void);  // Component / Asset: the required C++ (base) type
    const EnumInfo* enumInfo = nullptr;      // Enum
    std::shared_ptr<const FieldType> element;  // List
};

// A designer-set value after loading; references are already resolved to live handles.
struct FieldValue;
using FieldList = std::vector<FieldValue>;
struct FieldValue {
    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, Color, ObjectId,
                 ComponentId, std::shared_ptr<DataAsset>, std::shared_ptr<const ObjectTemplate>,
                 std::shared_ptr<const DesignerEvent>, std::shared_ptr<const OperationRef>, FieldList, Curve>
        value;
};

struct FieldInfo {
    std::string name;
    FieldType type;
    // Assigns an already type-checked value; a value of the wrong alternative is ignored.
    std::function<void(Reflected& self, const FieldValue& v)> set;
    // The current value, in the form `set` takes (references as the handles they hold).
    std::function<FieldValue(const Reflected& self)> get;
    // The meaningful values of an int or float field (or of each number of a list of them),
    // inclusive; the loader refuses others, naming this range.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::string meaning;  // one line for the component reference; may be empty
};

class TypeInfo {
public:
    std::string name;
    std::type_index cppType = typeid(void);
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    bool isAsset = false;
    std::function<std::unique_ptr<Component>()> createComponent;
    // Made shared from the start so an asset that hands out shared_from_this() works.
    std::function<std::shared_ptr<DataAsset>()> createAsset;
    std::vector<FieldInfo> fields;          // base fields first, in declaration order
    std::vector<OperationInfo> operations;  // inherited first; a later one of the same name wins
    // Groups of list fields that author one table column by column: the loader refuses a
    // component whose lists of one group differ in length, or hold fewer than `minRows` entries.
    struct Table {
        std::vector<std::string> columns;
        size_t minRows = 0;
    };
    std::vector<Table> tables;

    const FieldInfo* FindField(std::string_view n) const;
    const OperationInfo* FindOperation(std::string_view n) const;
    bool IsA(std::type_index other) const;
};

// --- field traits: how a C++ member type maps to a field kind --------------------------------

template <typename T, typename = void>
struct FieldTraits;  // no definition: an unsupported field type fails to compile

template <typename T>
struct EnumTraits;  // specialise with `static const EnumInfo& Info();` for enum fields

template <typename T, FieldKind K>
struct SimpleFieldTraits {
    static FieldType Type() { return FieldType{K}; }
    static void Assign(T& dst, const FieldValue& v) {
        if (auto* p = std::get_if<T>(&v.value)) dst = *p;
    }
    static FieldValue Read(const T& v) { return {v}; }
};
template <> struct FieldTraits<bool> : SimpleFieldTraits<bool, FieldKind::Bool> {};
template <> struct FieldTraits<int> : SimpleFieldTraits<int, FieldKind::Int> {};
template <> struct FieldTraits<float> : SimpleFieldTraits<float, FieldKind::Float> {};
template <> struct FieldTraits<std::string> : SimpleFieldTraits<std::string, FieldKind::String> {};
template <> struct FieldTraits<Vec2> : SimpleFieldTraits<Vec2, FieldKind::Vec2> {};
template <> struct FieldTraits<Vec3> : SimpleFieldTraits<Vec3, FieldKind::Vec3> {};
template <> struct FieldTraits<Vec4> : SimpleFieldTraits<Vec4, FieldKind::Vec4> {};
template <> struct FieldTraits<Color> : SimpleFieldTraits<Color, FieldKind::Color> {};
template <> struct FieldTraits<Curve> : SimpleFieldTraits<Curve, FieldKind::Curve> {};

// A curve's wrap modes are a choice like any other, written by name.
template <>
struct EnumTraits<CurveWrap> {
    static const EnumInfo& Info();
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static FieldType Type() {
        FieldType t{FieldKind::Enum};
        t.enumInfo = &EnumTraits<T>::Info();
        return t;
    }
    static void Assign(T& dst, const FieldValue& v) {
        if (auto* p = std::get_if<int>(&v.value)) dst = static_cast<T>(*p);
    }
    static FieldValue Read(T v) { return {static_cast<int>(v)}; }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static FieldType Type() {
        FieldType t{FieldKind::List};
        t.element = std::make_shared<FieldType>(FieldTraits<T>::Type());
        return t;
    }
    static void Assign(std::vector<T>& dst, const FieldValue& v) {
        auto* list = std::get_if<FieldList>(&v.value);
        if (!list) return;
        dst.clear();
        dst.reserve(list->size());
        for (const FieldValue& item : *list) {
            T element{};
            FieldTraits<T>::Assign(element, item);
            dst.push_back(std::move(element));
        }
    }
    static FieldValue Read(const std::vector<T>& v) {
        FieldList list;
        list.reserve(v.size());
        for (const T& element : v) list.push_back(FieldTraits<T>::Read(element));
        return {std::move(list)};
    }
};

// --- the registry ------------------------------------------------------------------------------

class TypeRegistry;

template <typename T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    // Inherits the registered base type's fields and operations (register the base first and
    // call this before adding the type's own).
    template <typename B>
    TypeBuilder& Base();

    // Declares list fields authored as the columns of one table (see TypeInfo::Table).
    TypeBuilder& Table(std::vector<std::string> columns, size_t minRows = 0) {
        info_.tables.push_back({std::move(columns), minRows});
        return *this;
    }

    // Limits the field added last to min..max (see FieldInfo::min).
    TypeBuilder& Range(double min, double max) {
        info_.fields.back().min = min;
        info_.fields.back().max = max;
        return *this;
    }

    // What the field just added means, for the component reference (`smooch --list-types`).
    TypeBuilder& Describe(std::string meaning) {
        if (!info_.fields.empty()) info_.fields.back().meaning = std::move(meaning);
        return *this;
    }

    template <typename M>
    TypeBuilder& Field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldTraits<M>::Type();
        f.set = [member](Reflected& self, const FieldValue& v) {
            FieldTraits<M>::Assign(static_cast<T&>(self).*member, v);
        };
        f.get = [member](const Reflected& self) { return FieldTraits<M>::Read(static_cast<const T&>(self).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A public operation: no argument or one bool/int/float/string/vector/colour argument, any such
    // result.
    template <typename C, typename R>
    TypeBuilder& Op(std::string name, R (C::*fn)()) {
        return AddOp<R, void>(std::move(name), [fn](T& t) { return (t.*fn)(); });
    }
    template <typename C, typename R>
    TypeBuilder& Op(std::string name, R (C::*fn)() const) {
        return AddOp<R, void>(std::move(name), [fn](T& t) { return (t.*fn)(); });
    }
    template <typename C, typename R, typename A>
    TypeBuilder& Op(std::string name, R (C::*fn)(A)) {
        return AddOp<R, std::decay_t<A>>(std::move(name),
                                         [fn](T& t, const std::decay_t<A>& a) { return (t.*fn)(a); });
    }
    // A property: "Name" reads, "SetName" writes.
    template <typename G, typename S>
    TypeBuilder& Property(const std::string& name, G getter, S setter) {
        Op(name, getter);
        return Op("Set" + name, setter);
    }

private:
    template <typename V>
    static constexpr OpKind KindOf() {
        if constexpr (std::is_void_v<V>) return OpKind::None;
        else if constexpr (std::is_same_v<V, bool>) return OpKind::Bool;
        else if constexpr (std::is_same_v<V, int>) return OpKind::Int;
        else if constexpr (std::is_same_v<V, float>) return OpKind::Float;
        else if constexpr (std::is_same_v<V, std::string>) return OpKind::String;
        else if constexpr (std::is_same_v<V, ObjectId>) return OpKind::Object;
        else if constexpr (std::is_same_v<V, Vec2>) return OpKind::Vec2;
        else if constexpr (std::is_same_v<V, Vec3>) return OpKind::Vec3;
        else if constexpr (std::is_same_v<V, Vec4>) return OpKind::Vec4;
        else if constexpr (std::is_same_v<V, Color>) return OpKind::Color;
        else static_assert(sizeof(V) == 0, "operation argument or result type not supported");
    }

    // Arg is void for an operation without argument.
    template <typename R, typename Arg, typename F>
    TypeBuilder& AddOp(std::string name, F invoke) {
        OperationInfo op;
        op.name = std::move(name);
        op.result = KindOf<std::decay_t<R>>();
        op.arg = KindOf<Arg>();
        op.call = [invoke](Reflected& self, const OpValue& arg) -> OpValue {
            T& t = static_cast<T&>(self);
            if constexpr (std::is_void_v<Arg>) {
                (void)arg;
                if constexpr (std::is_void_v<R>) {
                    invoke(t);
                    return {};
                } else {
                    return OpValue(invoke(t));
                }
            } else {
                const Arg* a = std::get_if<Arg>(&arg);
                if (!a) return {};
                if constexpr (std::is_void_v<R>) {
                    invoke(t, *a);
                    return {};
                } else {
                    return OpValue(invoke(t, *a));
                }
            }
        };
        info_.operations.push_back(std::move(op));
        return *this;
    }

    TypeRegistry& registry_;
    TypeInfo& info_;
};

class TypeRegistry {
public:
    // The process-wide registry that the loader and the engine use.
    static TypeRegistry& Global();

    // Registers a component type (T derives from Component) or data-asset type (from DataAsset).
    // Registering a name twice keeps the first registration and returns a builder that discards.
    template <typename T>
    TypeBuilder<T> Add(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index cppType) const;
    // Every registered type, in registration order.
    std::vector<const TypeInfo*> Types() const;
    template <typename T>
    const TypeInfo* Find() const { return Find(std::type_index(typeid(T))); }

private:
    TypeInfo& Insert(std::string name, std::type_index cppType, bool& fresh);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    TypeInfo discard_;
};

template <typename T>
template <typename B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* base = registry_.template Find<B>();
    if (!base) return *this;
    info_.base = base;
    info_.fields.insert(info_.fields.begin(), base->fields.begin(), base->fields.end());
    info_.operations.insert(info_.operations.begin(), base->operations.begin(), base->operations.end());
    return *this;
}

template <typename T>
TypeBuilder<T> TypeRegistry::Add(std::string name) {
    static_assert(std::is_base_of_v<Reflected, T>);
    bool fresh = false;
    TypeInfo& info = Insert(std::move(name), std::type_index(typeid(T)), fresh);
    if (!fresh) return TypeBuilder<T>(*this, discard_);
    if constexpr (std::is_base_of_v<Component, T>) {
        info.isComponent = true;
        if constexpr (!std::is_abstract_v<T>)
            info.createComponent = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    } else {
        static_assert(std::is_base_of_v<DataAsset, T>, "register components and data assets only");
        info.isAsset = true;
        if constexpr (!std::is_abstract_v<T>)
            info.createAsset = [] { return std::shared_ptr<DataAsset>(std::make_shared<T>()); };
    }
    return TypeBuilder<T>(*this, info);
}

}  // namespace host
