/*
 * Spawns items on a timer: OnTick adds up frame time and, once bornTime is reached, restarts the
 * count and calls Spawn, which draws a template and instantiates it under bornArea.
 */
#include "game/BornItemManager.h"

#include "game/Item.h"
#include "host/Engine.h"
#include "host/ObjectTemplate.h"
#include "host/Random.h"
#include "host/Trace.h"

namespace game {

thread_local host::Ref<BornItemManager> BornItemManager::instance;

void BornItemManager::OnDestroy() {
    // A newer spawner may have taken the slot in OnCreate, so just the current holder clears it.
    if (instance.Get() == this) instance = {};
}

void BornItemManager::OnTick() {
    currentTime += FrameTime().deltaTime;
    if (currentTime + kTimerSlack < bornTime) return;
    currentTime = 0.0f;  // the overshoot is dropped
    Spawn();
}

void BornItemManager::Spawn() {
    if (itemList.empty()) return;
    host::Engine& engine = GetEngine();
    const int index = engine.Rand().Range(0, static_cast<int>(itemList.size()));
    const host::TemplateRef& plan = itemList[static_cast<size_t>(index)];
    // The timer is already reset here, so an empty entry costs a full interval.
    if (!plan) return;
    host::GameObject* object = engine.Instantiate(*plan, bornArea.Get());
    if (!object) return;
    object->SetLocalPosition(host::Vec3(0.0f));
    Item* item = object->GetComponent<Item>();
    if (engine.GetTrace().Enabled())
        engine.GetTrace().Event("spawn").Field("name", object->Name()).Field("kind", item ? item->KindName() : "");
    if (item) item->ShowSelf();
}

}  // namespace game
