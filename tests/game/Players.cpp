#include "tests/game/Players.h"

#include <cstdint>
#include <memory>
#include <vector>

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

// What the aiming player looks at, gathered again only when the engine's structure changed (the
// pointers hold while nothing is made, destroyed or moved in the hierarchy).
struct AimView {
    uint32_t engine = 0;
    uint64_t structure = ~uint64_t{0};
    game::Character* man = nullptr;
    game::Character* women = nullptr;
    host::GameObject* mouth = nullptr;
    struct Track {
        host::GameObject* object;
        game::Item* item;
        game::ItemMove* move;
    };
    std::vector<Track> items;  // the born area's children with both, in child order
    bool complete = false;     // every object the player needs is there

    void Refresh(host::Engine& engine, TapState& state) {
        if (engine.Serial() == this->engine && engine.StructureVersion() == structure) return;
        this->engine = engine.Serial();
        structure = engine.StructureVersion();
        man = CharacterNamed(engine, state.man, "Man");
        women = CharacterNamed(engine, state.women, "Women");
        mouth = Named(engine, state.mouth, "ManMouth");
        host::GameObject* born = Named(engine, state.born, "BornArea");
        complete = man && women && mouth && born;
        items.clear();
        if (born)
            for (host::ObjectId id : born->Children()) {
                host::GameObject* o = engine.Find(id);
                game::Item* item = o ? o->GetComponent<game::Item>() : nullptr;
                auto* move = o ? o->GetComponent<game::ItemMove>() : nullptr;
                if (item && move) items.push_back({o, item, move});
            }
    }
};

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
    auto view = std::make_shared<AimView>();
    return [state, view, aimAtWanted, leadLow, leadHigh](host::Engine& engine) {
        if (ReleaseIfPressed(engine, *state)) return;
        view->Refresh(engine, *state);
        if (!view->complete || view->man->IsKiss() || view->women->IsKiss()) return;
        const float mouthY = view->mouth->Position().y;
        const game::Item::ItemType wantedType = view->man->needItemType;
        bool wanted = false;
        bool risky = false;
        for (const AimView::Track& track : view->items) {
            if (!track.move->Enabled() || !track.item->isShow) continue;
            const float above = track.object->Position().y - mouthY;
            if ((track.item->Type() == wantedType) == aimAtWanted) {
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
