#pragma once
// The checked, immutable plan of a scene's or template's objects, made by the asset database.
// Everything in it is already validated; references between its objects are kept as indices in
// file order and become live handles only when an instance is made (TemplateInstantiator.h).

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/MathTypes.h"
#include "host/Reflection.h"

namespace host {

class DataAsset;

// An object of the same plan by index, and one of its components by index (-1: the object itself).
struct PlannedTarget {
    int object = -1;
    int component = -1;
};

struct PlannedHandler {
    PlannedTarget target;
    std::string operation;
    OpValue arg;
};
struct PlannedEvent {
    std::vector<PlannedHandler> handlers;
};
struct PlannedOperation {
    PlannedTarget target;  // always a component
    std::string operation;
};
struct PlannedObjectRef {
    int object = -1;
};
struct PlannedComponentRef {
    PlannedTarget target;
};

// A field value as authored; monostate is an authored null (the field keeps its default).
struct PlannedValue;
using PlannedList = std::vector<PlannedValue>;
struct PlannedValue {
    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, Color,
                 PlannedObjectRef, PlannedComponentRef, std::shared_ptr<DataAsset>,
                 std::shared_ptr<const ObjectTemplate>, PlannedEvent, PlannedOperation, PlannedList, Curve>
        value;
};

class ObjectTemplate {
public:
    struct FieldSetting {
        size_t field = 0;  // index into the component type's TypeInfo::fields
        PlannedValue value;
    };
    struct ComponentPlan {
        const TypeInfo* type = nullptr;  // registered, creatable component type
        bool enabled = true;
        std::vector<FieldSetting> fields;  // only the authored ones, in file order
    };
    struct ObjectPlan {
        std::string name;
        int parent = -1;  // index of an earlier object, or -1 for a root
        bool active = true;
        int layer = 0;
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
        std::vector<ComponentPlan> components;
    };

    // `objects` in file order (every parent before its children), already validated; `ids` maps
    // each authored id (instanced ones as "INSTANCE/ID") to its object's index.
    ObjectTemplate(std::string path, std::vector<ObjectPlan> objects, std::map<std::string, int> ids = {})
        : path_(std::move(path)), objects_(std::move(objects)), ids_(std::move(ids)) {}

    // Path below the assets folder that the plan was loaded from.
    const std::string& Path() const { return path_; }
    // Every object, depth first in file order.
    const std::vector<ObjectPlan>& Objects() const { return objects_; }
    // The objects that have an id, by id: what an instance of this plan lets its file refer to.
    const std::map<std::string, int>& Ids() const { return ids_; }

private:
    std::string path_;
    std::vector<ObjectPlan> objects_;
    std::map<std::string, int> ids_;
};

}  // namespace host
