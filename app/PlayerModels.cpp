#include "app/PlayerModels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "game/Character.h"
#include "game/Item.h"
#include "game/ItemMove.h"
#include "host/Engine.h"
#include "host/Random.h"

namespace app {

namespace {

// Where a finger lands: the middle of the portrait screen, clear of every button.
constexpr float kTouchX = 360.0f;
constexpr float kTouchY = 640.0f;
// The players' own random stream (the engine's drives the spawns).
constexpr uint64_t kPlayerStream = 0x5eed0f9a7e11ULL;

// One item on the track as a player sees it: how far above the mouths it is, how fast it falls
// (units per second, 0 while it waits at the top) and whether the couple wants it.
struct SeenItem {
    uint64_t key = 0;
    float above = 0.0f;
    float speed = 0.0f;
    bool wanted = false;
};

struct View {
    double now = 0.0;
    bool kissing = false;  // a kiss is on: a tap now does nothing
    std::vector<SeenItem> items;
};

class Player {
public:
    explicit Player(uint64_t seed) : random_(seed, kPlayerStream) {}
    virtual ~Player() = default;

    void Step(host::Engine& engine) {
        if (!Look(engine)) return;
        const bool down = Decide(view_);
        if (down == down_) return;
        down_ = down;
        if (down) engine.GetInput().PressPointer({kTouchX, kTouchY});
        else engine.GetInput().ReleasePointer({kTouchX, kTouchY});
    }

protected:
    // The pointer's state wanted for this frame.
    virtual bool Decide(const View& view) = 0;
    bool Down() const { return down_; }
    float Uniform(float min, float max) { return random_.Range(min, max); }
    bool Chance(float p) { return random_.Value() < p; }
    // Waiting time of a memoryless event with the given mean.
    double Exponential(double mean) { return -mean * std::log(1.0 - std::min(random_.Value(), 0.999999f)); }

private:
    bool Look(host::Engine& engine) {
        if (!man_) {
            // The scene's parts are looked up once; the run never changes scene.
            man_ = engine.FindObject("Man");
            women_ = engine.FindObject("Women");
            mouth_ = engine.FindObject("ManMouth");
            born_ = engine.FindObject("BornArea");
        }
        game::Character* man = man_ ? man_->GetComponent<game::Character>() : nullptr;
        game::Character* women = women_ ? women_->GetComponent<game::Character>() : nullptr;
        host::GameObject* mouth = mouth_.Get();
        host::GameObject* born = born_.Get();
        if (!man || !women || !mouth || !born) return false;
        const host::Time& time = engine.GetTime();
        const float dt = time.unscaledDeltaTime > 0.0f ? time.unscaledDeltaTime : 1.0f / 60.0f;
        view_.now = time.unscaledTime;
        view_.kissing = man->IsKiss() || women->IsKiss();
        view_.items.clear();
        const float mouthY = mouth->Position().y;
        std::unordered_map<uint64_t, float> seenY;
        for (host::ObjectId id : born->Children()) {
            host::GameObject* o = engine.Find(id);
            game::Item* item = o ? o->GetComponent<game::Item>() : nullptr;
            auto* move = o ? o->GetComponent<game::ItemMove>() : nullptr;
            if (!item || !move || !move->Enabled() || !item->isShow) continue;
            SeenItem seen;
            seen.key = (uint64_t{id.generation} << 32) | id.index;
            const float y = o->Position().y;
            seen.above = y - mouthY;
            auto last = lastY_.find(seen.key);
            if (last != lastY_.end()) seen.speed = std::max(0.0f, (last->second - y) / dt);
            seen.wanted = item->Type() == man->needItemType;
            seenY[seen.key] = y;
            view_.items.push_back(seen);
        }
        lastY_ = std::move(seenY);
        return true;
    }

    host::Random random_;
    host::ObjectRef man_, women_, mouth_, born_;
    std::unordered_map<uint64_t, float> lastY_;
    View view_;
    bool down_ = false;
};

// The tap window: a kiss closes on an item that is this far above the mouths when the tap goes in
// (measured: from about 0.15 to 0.33; a tap outside it mostly ends in an empty kiss).
constexpr float kAimLow = 0.2f;
constexpr float kAimHigh = 0.25f;
constexpr float kAim = 0.24f;  // the best moment

// Taps for every wanted item falling through the tap window, unless an unwanted one is close enough to be
// caught with it; never taps otherwise.
class Expert : public Player {
public:
    using Player::Player;

protected:
    bool Decide(const View& view) override {
        if (Down() || view.kissing) return false;
        bool wanted = false;
        bool risky = false;
        for (const SeenItem& item : view.items) {
            if (item.wanted) wanted = wanted || (item.speed > 0.0f && item.above >= kAimLow && item.above <= kAimHigh);
            else risky = risky || (item.above >= kAimLow - 0.45f && item.above <= kAimHigh + 0.45f);
        }
        return wanted && !risky;
    }
};

// Decides once per item, when the item is a mean reaction time away from the tap window, and
// taps a reaction time (0.25-0.45 s) later: up to 0.1 s early or late. Sees 80 % of the wanted
// items, taps for 25 % of the unwanted ones, and taps nervously about every 20 s.
class Newcomer : public Player {
public:
    explicit Newcomer(uint64_t seed) : Player(seed) { nextNervous_ = Exponential(kNervousEvery); }

protected:
    static constexpr float kReactionMin = 0.25f;
    static constexpr float kReactionMax = 0.45f;
    static constexpr float kSeesWanted = 0.8f;
    static constexpr float kTapsForUnwanted = 0.25f;
    static constexpr double kNervousEvery = 20.0;

    bool Decide(const View& view) override {
        for (const SeenItem& item : view.items) {
            if (item.speed <= 0.0f || decided_.count(item.key)) continue;
            const float reactionMean = 0.5f * (kReactionMin + kReactionMax);
            if ((item.above - kAim) / item.speed > reactionMean) continue;
            decided_[item.key] = true;
            if (Chance(item.wanted ? kSeesWanted : kTapsForUnwanted))
                taps_.push_back(view.now + Uniform(kReactionMin, kReactionMax));
        }
        if (view.now >= nextNervous_) {
            taps_.push_back(view.now);
            nextNervous_ = view.now + Exponential(kNervousEvery);
        }
        if (Down()) return false;
        const auto due = std::find_if(taps_.begin(), taps_.end(), [&](double t) { return t <= view.now; });
        if (due == taps_.end()) return false;
        taps_.erase(due);
        return true;
    }

private:
    std::unordered_map<uint64_t, bool> decided_;
    std::vector<double> taps_;
    double nextNervous_ = 0.0;
};

// Taps at random moments, on average once a second, whatever is on the track.
class RandomTapper : public Player {
public:
    explicit RandomTapper(uint64_t seed) : Player(seed) { next_ = Exponential(kEvery); }

protected:
    static constexpr double kEvery = 1.0;

    bool Decide(const View& view) override {
        if (Down() || view.now < next_) return false;
        next_ = view.now + Exponential(kEvery);
        return true;
    }

private:
    double next_ = 0.0;
};

// Holds from the first frame to the end.
class Holder : public Player {
public:
    using Player::Player;

protected:
    bool Decide(const View&) override { return true; }
};

// Holds, but lets go while an unwanted item is near the mouths (from 0.9 above to 0.3 below).
class Careful : public Player {
public:
    using Player::Player;

protected:
    bool Decide(const View& view) override {
        for (const SeenItem& item : view.items)
            if (!item.wanted && item.above <= 0.9f && item.above >= -0.3f) return false;
        return true;
    }
};

template <typename T>
std::function<void(host::Engine&)> Wrap(uint64_t seed) {
    auto player = std::make_shared<T>(seed);
    return [player](host::Engine& engine) { player->Step(engine); };
}

}  // namespace

const std::vector<PlayerModelInfo>& PlayerModels() {
    static const std::vector<PlayerModelInfo> models = {
        {"expert", "taps for every wanted item in the tap window, never for an unwanted one"},
        {"newcomer", "reacts 0.25-0.45 s late, sees 80% of wanted items, taps for 25% of unwanted ones, taps nervously about every 20 s"},
        {"random", "taps at random moments, on average once a second"},
        {"holder", "holds throughout (hold-to-kiss levels)"},
        {"careful", "holds, and lets go while an unwanted item is near the mouths (hold-to-kiss levels)"},
    };
    return models;
}

std::function<void(host::Engine&)> MakePlayerModel(const std::string& name, uint64_t seed) {
    if (name == "expert") return Wrap<Expert>(seed);
    if (name == "newcomer") return Wrap<Newcomer>(seed);
    if (name == "random") return Wrap<RandomTapper>(seed);
    if (name == "holder") return Wrap<Holder>(seed);
    if (name == "careful") return Wrap<Careful>(seed);
    return {};
}

}  // namespace app
