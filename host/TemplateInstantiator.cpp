/*
 * Builds live objects from a template plan or from an existing hierarchy, in two passes inside one
 * hook batch. The first pass creates the objects and components and records their new ids; the
 * second sets the fields, since a reference may point to an object created later than the one
 * holding it. Planned references are indices looked up in the recorded handles, while cloned ones
 * are live ids translated through old-to-new maps. Both ways turn a field value into a new one by
 * visiting its variant, going down into lists.
 */
#include "host/TemplateInstantiator.h"

#include <memory>
#include <unordered_map>
#include <utility>

#include "host/Component.h"
#include "host/DesignerEvent.h"
#include "host/Engine.h"
#include "host/ObjectTemplate.h"

namespace host {

namespace {

// An index outside the plan, negative ones included, gives a default-constructed id instead of
// failing.
ObjectId ObjectAt(const InstanceHandles& handles, int object) {
    if (object < 0 || static_cast<size_t>(object) >= handles.objects.size()) return {};
    return handles.objects[static_cast<size_t>(object)];
}

ComponentId ComponentAt(const InstanceHandles& handles, const PlannedTarget& target) {
    const size_t objects = handles.firstComponent.size();
    if (target.object < 0 || static_cast<size_t>(target.object) >= objects || target.component < 0) return {};
    const size_t object = static_cast<size_t>(target.object);
    const size_t first = handles.firstComponent[object];
    // An object's components end where the next object's begin, or at the end of the list for the
    // last object. With firstComponent {0, 2} and three components, object 0 with component 2
    // gives at = 2 and end = 2, so it comes out null instead of naming object 1's first component.
    const size_t end = object + 1 < objects ? handles.firstComponent[object + 1] : handles.components.size();
    const size_t at = first + static_cast<size_t>(target.component);
    return at < end ? handles.components[at] : ComponentId{};
}

// Visitor over the alternatives of a planned value. The overloads for references, events,
// operations and lists win over the template for their exact types; other values pass through
// unchanged.
struct Resolver {
    const InstanceHandles& handles;
    FieldValue operator()(std::monostate) const { return {}; }
    template <typename T>
    FieldValue operator()(const T& plain) const {
        return {plain};
    }
    FieldValue operator()(const PlannedObjectRef& ref) const { return {ObjectAt(handles, ref.object)}; }
    FieldValue operator()(const PlannedComponentRef& ref) const { return {ComponentAt(handles, ref.target)}; }
    FieldValue operator()(const PlannedEvent& event) const {
        // Filled while still mutable, then shared as const. A handler with a negative component
        // index keeps its object and gets a null component id.
        auto live = std::make_shared<DesignerEvent>();
        for (const PlannedHandler& h : event.handlers)
            live->AddHandler({ObjectAt(handles, h.target.object), ComponentAt(handles, h.target), h.operation, h.arg});
        return {std::shared_ptr<const DesignerEvent>(std::move(live))};
    }
    FieldValue operator()(const PlannedOperation& op) const {
        return {std::make_shared<const OperationRef>(ComponentAt(handles, op.target), op.operation)};
    }
    FieldValue operator()(const PlannedList& list) const {
        FieldList out;
        out.reserve(list.size());
        // Visits with this same resolver, so references inside nested lists are resolved too.
        for (const PlannedValue& item : list) out.push_back(std::visit(*this, item.value));
        return {std::move(out)};
    }
};

// Turns handles into the original's hierarchy into the copy's; others stay as they are.
struct Remapper {
    // The caller's maps, held by reference. They must be complete before the first value is
    // remapped, because an id missing from them counts as outside the hierarchy and is kept.
    const std::unordered_map<ObjectId, ObjectId>& objects;
    const std::unordered_map<ComponentId, ComponentId>& components;

    ObjectId Map(ObjectId id) const {
        auto it = objects.find(id);
        return it == objects.end() ? id : it->second;
    }
    ComponentId Map(ComponentId id) const {
        auto it = components.find(id);
        return it == components.end() ? id : it->second;
    }
    FieldValue operator()(const FieldValue& v) const {
        return std::visit([this](const auto& x) { return Remap(x); }, v.value);
    }

    template <typename T>
    FieldValue Remap(const T& plain) const {
        return {plain};
    }
    FieldValue Remap(ObjectId id) const { return {Map(id)}; }
    FieldValue Remap(ComponentId id) const { return {Map(id)}; }
    FieldValue Remap(const std::shared_ptr<const DesignerEvent>& event) const {
        // A null event is passed on as it is. A real one is rebuilt, because the shared object
        // belongs to the original too and its handlers must go on naming the original's objects.
        if (!event) return {event};
        auto copy = std::make_shared<DesignerEvent>();
        for (const DesignerEvent::Handler& h : event->Handlers())
            copy->AddHandler({Map(h.object), Map(h.component), h.operation, h.arg});
        return {std::shared_ptr<const DesignerEvent>(std::move(copy))};
    }
    FieldValue Remap(const std::shared_ptr<const OperationRef>& op) const {
        if (!op) return {op};
        return {std::make_shared<const OperationRef>(Map(op->Target()), op->Operation())};
    }
    FieldValue Remap(const FieldList& list) const {
        FieldList out;
        out.reserve(list.size());
        // Goes back through the visiting operator, so lists inside lists are remapped as well.
        for (const FieldValue& item : list) out.push_back((*this)(item));
        return {std::move(out)};
    }
};

}  // namespace

FieldValue ResolvePlannedValue(const PlannedValue& planned, const InstanceHandles& handles) {
    return std::visit(Resolver{handles}, planned.value);
}

GameObject* InstantiateTemplate(Engine& engine, const ObjectTemplate& objects, GameObject* parent) {
    const auto& plans = objects.Objects();
    size_t componentCount = 0;
    for (const ObjectTemplate::ObjectPlan& plan : plans) componentCount += plan.components.size();
    InstanceHandles handles;
    handles.objects.reserve(plans.size());
    handles.firstComponent.reserve(plans.size());
    handles.components.reserve(componentCount);
    // Kept beside the ids so that the second pass can reach each component without a lookup.
    std::vector<Component*> created;  // like handles.components
    created.reserve(componentCount);
    {
        // Creation hooks wait until this batch closes at the end of the block, so they meet
        // objects whose fields are already set. The field pass has to stay inside the block for
        // that.
        Engine::HookBatch batch(engine);
        std::vector<GameObject*> made;
        made.reserve(plans.size());
        for (const ObjectTemplate::ObjectPlan& plan : plans) {
            // made holds only the objects before this one, so a plan's parent index must be lower
            // than its own. A negative index puts the object under the caller's parent.
            GameObject* under = plan.parent < 0 ? parent : made[static_cast<size_t>(plan.parent)];
            GameObject* object = engine.CreateObject(plan.name, under);
            object->SetLocalPosition(plan.position);
            object->SetLocalRotation(plan.rotation);
            object->SetLocalScale(plan.scale);
            object->SetLayer(plan.layer);
            if (!plan.active) object->SetActive(false);
            // Taken before this object's components are added. For an object without components
            // the next entry is the same number, which makes its range empty.
            handles.firstComponent.push_back(handles.components.size());
            for (const ObjectTemplate::ComponentPlan& c : plan.components) {
                Component* component = object->AddComponent(c.type->createComponent());
                if (!c.enabled) component->SetEnabled(false);
                handles.components.push_back(component->Id());
                created.push_back(component);
            }
            made.push_back(object);
            handles.objects.push_back(object->Id());
        }
        // Only now does every reference have its target in this copy.
        size_t at = 0;
        for (const ObjectTemplate::ObjectPlan& plan : plans)
            for (const ObjectTemplate::ComponentPlan& c : plan.components) {
                // The loops nest in the same order as during creation, so at moves through created
                // in step with the plan. Skipping a component in only one of the passes would put
                // fields on the wrong components.
                Component& component = *created[at++];
                for (const ObjectTemplate::FieldSetting& setting : c.fields)
                    c.type->fields[setting.field].set(component, ResolvePlannedValue(setting.value, handles));
            }
    }
    // Creation hooks ran as the batch closed; look the root up again rather than trust the pointer.
    return handles.objects.empty() ? nullptr : engine.Find(handles.objects.front());
}

GameObject* CloneHierarchy(Engine& engine, const GameObject& original) {
    // The hierarchy, parents before children, each with the index of its parent (-1: the root).
    std::vector<std::pair<const GameObject*, int>> sources{{&original, -1}};
    // The list grows while it is walked, so it is read by index, not by iterator. A child that is
    // not found or is waiting to be destroyed is left out, and its descendants with it, since they
    // are never reached.
    for (size_t i = 0; i < sources.size(); ++i)
        for (ObjectId id : sources[i].first->Children())
            if (const GameObject* child = engine.Find(id); child && !child->IsDestroyPending())
                sources.emplace_back(child, static_cast<int>(i));

    std::unordered_map<ObjectId, ObjectId> objects;
    std::unordered_map<ComponentId, ComponentId> components;
    std::vector<std::pair<const Component*, Component*>> copies;
    {
        // Covers both passes, as in InstantiateTemplate.
        Engine::HookBatch batch(engine);
        std::vector<GameObject*> made;
        made.reserve(sources.size());
        for (const auto& [source, parent] : sources) {
            GameObject* object =
                engine.CreateObject(source->Name(), parent < 0 ? nullptr : made[static_cast<size_t>(parent)]);
            // The copied root has no parent, so it takes the source's non-local values; the local
            // ones are relative to a parent the copy does not have. Descendants keep their local
            // values, as their parents are copied too.
            if (parent < 0) {
                object->SetLocalPosition(source->Position());
                object->SetLocalRotation(source->Rotation());
                object->SetLocalScale(source->LossyScale());
            } else {
                object->SetLocalPosition(source->LocalPosition());
                object->SetLocalRotation(source->LocalRotation());
                object->SetLocalScale(source->LocalScale());
            }
            object->SetLayer(source->Layer());
            if (!source->ActiveSelf()) object->SetActive(false);
            for (const auto& c : source->Components()) {
                const TypeInfo* type = c->Type();
                // A component that cannot be created through its type is left out of the copy. It
                // gets no map entry either, so a reference to it keeps the original's id.
                if (!type || !type->createComponent) continue;
                Component* copy = object->AddComponent(type->createComponent());
                if (!c->Enabled()) copy->SetEnabled(false);
                components[c->Id()] = copy->Id();
                copies.emplace_back(c.get(), copy);
            }
            objects[source->Id()] = object->Id();
            made.push_back(object);
        }
        // Only now does every reference have its counterpart in the copy.
        const Remapper remap{objects, components};
        // The source's type also created the copy, so its field getters and setters fit both ends.
        // Type() needs no null test here, because components without a type never entered copies.
        for (const auto& [from, to] : copies)
            for (const FieldInfo& field : from->Type()->fields) field.set(*to, remap(field.get(*from)));
    }
    // Creation hooks ran as the batch closed; look the root up again rather than trust a pointer.
    return engine.Find(objects[original.Id()]);
}

}  // namespace host
