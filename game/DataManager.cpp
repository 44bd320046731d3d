/*
 * Creates the data service on demand and hands out its two assets; the static getters go through
 * Instance, so the first one called may load and instantiate it.
 */
#include "game/DataManager.h"

#include "host/Engine.h"

namespace game {

thread_local host::Ref<DataManager> DataManager::instance_;

DataManager* DataManager::Instance() {
    if (DataManager* existing = instance_.Get()) return existing;
    host::Engine* engine = host::Engine::Current();
    if (!engine) return nullptr;
    const auto plan = engine->LoadResource("SYS Data Manager");
    // Failures are not remembered: the next call tries the load again.
    if (!plan) return nullptr;
    host::GameObject* object = engine->Instantiate(*plan);
    if (!object) return nullptr;
    DataManager* manager = object->GetComponent<DataManager>();
    if (!manager) {
        // Removes the useless object, or each further call would leave another one behind.
        engine->Destroy(object);
        return nullptr;
    }
    object->DontDestroyOnLoad();
    instance_ = manager;
    return manager;
}

host::AssetRef<TemplateCategory> DataManager::GetTemplateCategory() {
    DataManager* manager = Instance();
    return manager ? manager->templateCategory : nullptr;
}

host::AssetRef<GlobalData> DataManager::GetGlobalData() {
    DataManager* manager = Instance();
    return manager ? manager->globalData : nullptr;
}

void DataManager::OnDestroy() {
    if (instance_.Get() == this) instance_ = {};
}

}  // namespace game
