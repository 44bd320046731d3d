#pragma once
// Turns a checked ObjectTemplate into live scene objects.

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

// Live handles of one instance, indexed like the plan's objects and their components.
struct InstanceHandles {
    std::vector<ObjectId> objects;
    std::vector<std::vector<ComponentId>> components;
};

// The field value of `planned` for one instance; a reference outside `handles` comes out null.
FieldValue ResolvePlannedValue(const PlannedValue& planned, const InstanceHandles& handles);

}  // namespace host
