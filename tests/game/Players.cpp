#include "tests/game/Players.h"

#include <memory>

#include "game/Character.h"
#include "game/Item.h"
#include "game/ItemMove.h"

namespace gametest {

namespace {

struct TapState {
    bool pressed = false;
    double lastTap = -100.0;
    host::ObjectId man, women, mouth, born;
};

// Looked up by name once and then held by id (a restarted level's objects are new ones), so the
// player costs the frames it watches little.
host::GameObject* Named(host::Engine& engine, host::ObjectId& held, const char* name) {
    if (host::GameObject* o = engine.Find(held)) return o;
    host::GameObject* o = engine.FindObject(name);
    held = o ? o->Id() : host::ObjectId{};
    return o;
}

game::Character* CharacterNamed(host::Engine& engine, host::ObjectId& held, const char* name) {
    host::GameObject* o = Named(engine, held, name);
    return o ? o->GetComponent<game::Character>() : nullptr;
}

// Presses this frame, releases on the next.
bool ReleaseIfPressed(host::Engine& engine, TapState& state) {
    if (!state.pressed) return false;
    engine.GetInput().ReleasePointer({360.0f, 640.0f});
    state.pressed = false;
    return true;
}

void Tap(host::Engine& engine, TapState& state) {
    engine.GetInput().PressPointer({360.0f, 640.0f});
    state.pressed = true;
    state.lastTap = engine.GetTime().unscaledTime;
}

// Taps when an item of the chosen sort (wanted or not) is about to pass and no other sort is close.
std::function<void(host::Engine&)> AimingPlayer(bool aimAtWanted, float leadLow, float leadHigh) {
    auto state = std::make_shared<TapState>();
    return [state, aimAtWanted, leadLow, leadHigh](host::Engine& engine) {
        if (ReleaseIfPressed(engine, *state)) return;
        game::Character* man = CharacterNamed(engine, state->man, "Man");
        game::Character* women = CharacterNamed(engine, state->women, "Women");
        host::GameObject* mouth = Named(engine, state->mouth, "ManMouth");
        host::GameObject* born = Named(engine, state->born, "BornArea");
        if (!man || !women || !mouth || !born || man->IsKiss() || women->IsKiss()) return;
        const float mouthY = mouth->Position().y;
        bool wanted = false;
        bool risky = false;
        for (host::ObjectId id : born->Children()) {
            host::GameObject* o = engine.Find(id);
            game::Item* item = o ? o->GetComponent<game::Item>() : nullptr;
            auto* move = o ? o->GetComponent<game::ItemMove>() : nullptr;
            if (!item || !move || !move->Enabled() || !item->isShow) continue;
            const float above = o->Position().y - mouthY;
            if ((item->Type() == man->needItemType) == aimAtWanted) {
                wanted = wanted || (above >= leadLow && above <= leadHigh);
            } else if (above >= leadLow - 0.45f && above <= leadHigh + 0.45f) {
                risky = true;
            }
        }
        if (wanted && !risky) Tap(engine, *state);
    };
}

}  // namespace

std::function<void(host::Engine&)> GoodPlayer(float leadLow, float leadHigh) {
    return AimingPlayer(true, leadLow, leadHigh);
}

std::function<void(host::Engine&)> SpoilerPlayer() { return AimingPlayer(false, 0.2f, 0.3f); }

std::function<void(host::Engine&)> CarelessPlayer(float every) {
    auto state = std::make_shared<TapState>();
    return [state, every](host::Engine& engine) {
        if (ReleaseIfPressed(engine, *state)) return;
        if (engine.GetTime().unscaledTime - state->lastTap >= every) Tap(engine, *state);
    };
}

}  // namespace gametest
