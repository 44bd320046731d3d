#pragma once
// The spawner: every bornTime seconds instantiates a random item template at the spawn point and
// pops it in. The first item comes bornTime - 3 s after the first frame (at once when bornTime <= 3).

#include <vector>

#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class BornItemManager : public host::Component {
public:
    static thread_local host::Ref<BornItemManager> instance;  // the spawner of the current scene

    float bornTime = 3.0f;                 // seconds between spawns
    host::ObjectRef bornArea;              // new items become its children at (0, 0, 0)
    std::vector<host::TemplateRef> itemList;  // candidates, drawn with equal probability
    float currentTime = 0.0f;              // seconds since the last spawn; 3 on the first frame

    static BornItemManager* Instance() { return instance.Get(); }

    // Sums of frame times drift below exact multiples; this much short still counts as reached.
    static constexpr float kTimerSlack = 1e-4f;

protected:
    void OnCreate() override { instance = this; }
    void OnDestroy() override;
    void OnFirstFrame() override { currentTime = 3.0f; }
    void OnTick() override;

private:
    void Spawn();
};

}  // namespace game
