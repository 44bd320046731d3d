#include "util/HapticManager.h"

#include "host/Engine.h"
#include "host/Log.h"
#include "host/services/Haptics.h"

namespace util {

thread_local host::Ref<HapticManager> HapticManager::instance;

HapticManager* HapticManager::Instance() {
    if (HapticManager* live = instance.Get()) return live;
    host::Engine* engine = host::Engine::Current();
    if (!engine) return nullptr;
    host::GameObject* object = nullptr;
    if (auto resource = engine->LoadResource("SYS Haptic Manager")) object = engine->Instantiate(*resource);
    HapticManager* manager = object ? object->GetComponent<HapticManager>() : nullptr;
    if (!manager) {
        // Without its resource the service still answers, so a press never fails on it.
        host::LogLine("SYS Haptic Manager: no HapticManager in the resource; using a default one");
        if (!object) object = engine->CreateObject("SYS Haptic Manager");
        manager = object->AddComponent<HapticManager>();
    }
    object->DontDestroyOnLoad();
    instance = manager;
    return manager;
}

void HapticManager::Trigger(HapticKind kind) {
    if (!Enabled()) return;
    // Pattern strength and length stand in for the phone's named patterns on a rumble device.
    struct Pattern {
        float strength, seconds;
    };
    static const Pattern patterns[] = {
        {0.15f, 0.02f}, {0.5f, 0.12f}, {0.6f, 0.15f}, {0.8f, 0.25f}, {0.3f, 0.03f},
        {0.5f, 0.05f},  {0.9f, 0.08f}, {1.0f, 0.04f}, {0.25f, 0.06f}, {0.0f, 0.0f},
    };
    const int index = static_cast<int>(kind);
    const Pattern p = index >= 0 && index <= 9 ? patterns[index] : Pattern{0.0f, 0.0f};
    GetEngine().Service<host::Haptics>().Play(HapticKindName(kind), p.strength, p.seconds);
}

}  // namespace util
