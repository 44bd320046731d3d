#include "host/TemplateInstantiator.h"

#include <memory>

#include "host/Component.h"
#include "host/DesignerEvent.h"
#include "host/Engine.h"
#include "host/ObjectTemplate.h"

namespace host {

namespace {

ObjectId ObjectAt(const InstanceHandles& handles, int object) {
    if (object < 0 || static_cast<size_t>(object) >= handles.objects.size()) return {};
    return handles.objects[static_cast<size_t>(object)];
}

ComponentId ComponentAt(const InstanceHandles& handles, const PlannedTarget& target) {
    if (target.object < 0 || static_cast<size_t>(target.object) >= handles.components.size()) return {};
    const auto& components = handles.components[static_cast<size_t>(target.object)];
    if (target.component < 0 || static_cast<size_t>(target.component) >= components.size()) return {};
    return components[static_cast<size_t>(target.component)];
}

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
        for (const PlannedValue& item : list) out.push_back(std::visit(*this, item.value));
        return {std::move(out)};
    }
};

}  // namespace

FieldValue ResolvePlannedValue(const PlannedValue& planned, const InstanceHandles& handles) {
    return std::visit(Resolver{handles}, planned.value);
}

GameObject* InstantiateTemplate(Engine& engine, const ObjectTemplate& objects, GameObject* parent) {
    const auto& plans = objects.Objects();
    InstanceHandles handles;
    handles.objects.reserve(plans.size());
    handles.components.reserve(plans.size());
    std::vector<std::vector<Component*>> created(plans.size());
    {
        Engine::HookBatch batch(engine);
        std::vector<GameObject*> made;
        made.reserve(plans.size());
        for (size_t i = 0; i < plans.size(); ++i) {
            const ObjectTemplate::ObjectPlan& plan = plans[i];
            GameObject* under = plan.parent < 0 ? parent : made[static_cast<size_t>(plan.parent)];
            GameObject* object = engine.CreateObject(plan.name, under);
            object->SetLocalPosition(plan.position);
            object->SetLocalRotation(plan.rotation);
            object->SetLocalScale(plan.scale);
            object->SetLayer(plan.layer);
            if (!plan.active) object->SetActive(false);
            std::vector<ComponentId>& ids = handles.components.emplace_back();
            for (const ObjectTemplate::ComponentPlan& c : plan.components) {
                Component* component = object->AddComponent(c.type->createComponent());
                if (!c.enabled) component->SetEnabled(false);
                ids.push_back(component->Id());
                created[i].push_back(component);
            }
            made.push_back(object);
            handles.objects.push_back(object->Id());
        }
        // Only now does every reference have its target in this copy.
        for (size_t i = 0; i < plans.size(); ++i)
            for (size_t j = 0; j < plans[i].components.size(); ++j) {
                const ObjectTemplate::ComponentPlan& c = plans[i].components[j];
                for (const ObjectTemplate::FieldSetting& setting : c.fields)
                    c.type->fields[setting.field].set(*created[i][j], ResolvePlannedValue(setting.value, handles));
            }
    }
    // Creation hooks ran as the batch closed; look the root up again rather than trust the pointer.
    return handles.objects.empty() ? nullptr : engine.Find(handles.objects.front());
}

}  // namespace host
