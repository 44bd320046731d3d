#include "game/GameInput.h"

#include "host/Engine.h"
#include "host/ui/EventSystem.h"
#include "util/EventBus.h"
#include "util/Events.h"

namespace game {

bool TouchDown(host::Engine& engine) { return engine.Service<host::EventSystem>().GamePointerDown(); }
bool TouchHeld(host::Engine& engine) { return engine.Service<host::EventSystem>().GamePointerHeld(); }
bool TouchUp(host::Engine& engine) { return engine.Service<host::EventSystem>().GamePointerUp(); }

namespace {

// Made once per engine: its hook lives as long as the engine.
class PointerPublisher : public host::EngineService {
public:
    explicit PointerPublisher(host::Engine& engine) {
        engine.AddHook(host::FramePhase::LateUpdate, [&engine, this] { Publish(engine); });
    }

private:
    void Publish(host::Engine& engine) {
        const host::Input& input = engine.GetInput();
        const host::Vec2 at = input.PointerPosition();
        const bool moved = at.x != last_.x || at.y != last_.y;
        last_ = at;
        // Most frames publish nothing: the event data is made only when something goes out.
        if (!moved && !input.PointerDown() && !input.PointerUp()) return;
        const util::EventData where = {{"x", at.x}, {"y", at.y}};
        util::EventBus& bus = util::EventBus::Of(engine);
        if (moved) bus.Publish(util::Events::INPUT_POINTER_MOVE, where);
        if (input.PointerDown()) bus.Publish(util::Events::INPUT_POINTER_DOWN, where);
        if (input.PointerUp()) bus.Publish(util::Events::INPUT_POINTER_UP, where);
    }

    host::Vec2 last_{360.0f, 640.0f};  // the pointer's resting place at start
};

}  // namespace

void PublishPointerEvents(host::Engine& engine) { engine.Service<PointerPublisher>(); }

}  // namespace game
