#pragma once
// An empty scene singleton; items are not pooled.

#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class PoolManager : public host::Component {
public:
    static thread_local host::Ref<PoolManager> instance;

    static PoolManager* Instance() { return instance.Get(); }

protected:
    void OnCreate() override { instance = this; }
    void OnDestroy() override {
        if (instance.Get() == this) instance = {};
    }
};

}  // namespace game
