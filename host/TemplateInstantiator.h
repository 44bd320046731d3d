#pragma once
// Turns a checked ObjectTemplate, or a live object, into new live scene objects.

#include <vector>

#include "host/Handle.h"
#include "host/Reflection.h"

namespace host {

class Engine;
class GameObject;
class ObjectTemplate;
struct PlannedValue;

// Creates the template's objects under `parent` (null: the scene root) inside one hook batch, sets
// every authored field with references into the new copy; returns the first root object (null
// for a template without objects). Never fails.
GameObject* InstantiateTemplate(Engine& engine, const ObjectTemplate& objects, GameObject* parent);

// A copy of `original` and its hierarchy at the scene root, made the same way: created inside one
// hook batch, every registered field set with references into the copy (see Engine::Clone).
GameObject* CloneHierarchy(Engine& engine, const GameObject& original);

// Live handles of one instance, indexed like the plan's objects and their components.
struct InstanceHandles {
    std::vector<ObjectId> objects;
    // Every object's components, object after object; object i's begin at firstComponent[i].
    std::vector<ComponentId> components;
    std::vector<size_t> firstComponent;
};

// The field value of `planned` for one instance; a reference outside `handles` comes out null.
FieldValue ResolvePlannedValue(const PlannedValue& planned, const InstanceHandles& handles);

}  // namespace host
