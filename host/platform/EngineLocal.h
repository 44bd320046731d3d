#pragma once
// One instance of a service per live engine, made on first use. The instance is kept alive by a
// frame hook of its engine, so it goes with the engine's hook list at engine teardown (after every
// object has been destroyed) and a later engine at the same address starts with a fresh one.
// T is constructed from the Engine& and must not call the engine from its destructor. Main thread
// only.

#include <memory>
#include <unordered_map>

#include "host/Engine.h"

namespace host {

template <typename T>
class EngineLocal {
public:
    // The engine's instance, created now if it has none.
    static T& Of(Engine& engine) {
        if (T* existing = Find(engine)) return *existing;
        auto holder = std::make_shared<Holder>(engine);
        T& value = holder->value;
        engine.AddHook(FramePhase::Render, [holder] {});
        return value;
    }
    // The engine's instance, or null when it has none (never creates one).
    static T* Find(const Engine& engine) {
        auto& map = Instances();
        auto it = map.find(&engine);
        return it == map.end() ? nullptr : it->second;
    }

private:
    struct Holder {
        explicit Holder(Engine& engine) : key(&engine), value(engine) { Instances()[key] = &value; }
        ~Holder() { Instances().erase(key); }
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        const Engine* key;
        T value;
    };

    // Never freed: an engine torn down during static destruction still finds the table.
    static std::unordered_map<const Engine*, T*>& Instances() {
        static auto* map = new std::unordered_map<const Engine*, T*>();
        return *map;
    }
};

}  // namespace host
