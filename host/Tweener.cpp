#include "host/Tweener.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/Time.h"

namespace host {

namespace {

enum Flag : uint8_t {
    kStarted = 1,
    kIgnoreTimeScale = 2,
    kDead = 4,
};

enum class Kind : uint8_t { Float, Vec3, Vec4, Color, Quat };

// The part the per-frame loop reads: small, and never written while running (elapsed time comes
// from the shared clocks), so the walk over it is a read-only stream.
template <typename T>
struct Hot {
    T start{};
    T target{};
    double startAt = 0.0;  // time on its clock when the delay runs out
    float duration = 0.0f;
    Ease ease = kDefaultEase;
    uint8_t flags = 0;
};

template <typename T>
struct Cold {
    TweenGetter<T> getter;
    TweenCallback onComplete;
    uint32_t slot = 0;
};

// Parallel dense arrays: records stay contiguous, removal swaps the last one into the hole.
template <typename T>
struct Lane {
    std::vector<Hot<T>> hot;
    std::vector<TweenSetter<T>> setters;
    std::vector<Cold<T>> cold;

    size_t Size() const { return hot.size(); }

    void Reserve(size_t n) {
        hot.reserve(n);
        setters.reserve(n);
        cold.reserve(n);
    }

    void Push(Hot<T> h, TweenSetter<T> setter, Cold<T> c) {
        hot.push_back(h);
        setters.push_back(std::move(setter));
        cold.push_back(std::move(c));
    }

    void Clear() {
        hot.clear();
        setters.clear();
        cold.clear();
    }
};

// Transitions started during an update wait in `incoming` so the live arrays never grow (and never
// move a callable that is running) while the update walks them.
template <typename T>
struct LanePair {
    Lane<T> live;
    Lane<T> incoming;
    std::vector<uint32_t> removals;  // live indices killed during the current update
};

constexpr uint32_t kNoSlot = 0xffffffffu;

struct Slot {
    uint32_t generation = 0;
    uint32_t index = 0;
    Kind kind = Kind::Float;
    bool incoming = false;
    // The object it is tied to, and its neighbours in that object's list of transitions.
    ObjectId link;
    uint32_t prevLinked = kNoSlot;
    uint32_t nextLinked = kNoSlot;
};

float Lerp(float a, float b, float e) { return a + (b - a) * e; }
Vec3 Lerp(Vec3 a, Vec3 b, float e) { return a + (b - a) * e; }
Vec4 Lerp(Vec4 a, Vec4 b, float e) { return a + (b - a) * e; }
Color Lerp(Color a, Color b, float e) {
    return {Lerp(a.r, b.r, e), Lerp(a.g, b.g, e), Lerp(a.b, b.b, e), Lerp(a.a, b.a, e)};
}
Quat Lerp(Quat a, Quat b, float e) { return glm::slerp(a, b, e); }

}  // namespace

struct Tweener::Impl {
    Tweener* owner;
    const SlotTable<ObjectId, GameObject>* objects;
    LanePair<float> floats;
    LanePair<Vec3> vec3s;
    LanePair<Vec4> vec4s;
    LanePair<Color> colors;
    LanePair<Quat> quats;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    // First slot of each tied object's list, so killing by object visits that object's only.
    std::unordered_map<ObjectId, uint32_t> linkHeads;
    // Both clocks advance by the deltas given to Update; a transition's elapsed time is its clock
    // minus its startAt, which keeps per-transition state constant while it runs.
    double scaledNow = 0.0;
    double unscaledNow = 0.0;
    size_t active = 0;
    bool updating = false;

    double Now(uint8_t flags) const { return (flags & kIgnoreTimeScale) ? unscaledNow : scaledNow; }

    template <typename F>
    void ForEachKind(F&& f) {
        f(floats);
        f(vec3s);
        f(vec4s);
        f(colors);
        f(quats);
    }

    template <typename F>
    void ForKind(Kind kind, F&& f) {
        switch (kind) {
            case Kind::Float: f(floats); return;
            case Kind::Vec3: f(vec3s); return;
            case Kind::Vec4: f(vec4s); return;
            case Kind::Color: f(colors); return;
            case Kind::Quat: f(quats); return;
        }
    }

    static constexpr Kind KindOf(const LanePair<float>*) { return Kind::Float; }
    static constexpr Kind KindOf(const LanePair<Vec3>*) { return Kind::Vec3; }
    static constexpr Kind KindOf(const LanePair<Vec4>*) { return Kind::Vec4; }
    static constexpr Kind KindOf(const LanePair<Color>*) { return Kind::Color; }
    static constexpr Kind KindOf(const LanePair<Quat>*) { return Kind::Quat; }

    const Slot* Find(TweenId id) const {
        if (id.generation == 0 || id.index >= slots.size()) return nullptr;
        const Slot& s = slots[id.index];
        return s.generation == id.generation ? &s : nullptr;
    }

    TweenId AllocateSlot() {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[index];
        if (++s.generation == 0) ++s.generation;
        return {index, s.generation};
    }

    void Unlink(uint32_t index) {
        Slot& s = slots[index];
        if (!s.link) return;
        if (s.prevLinked != kNoSlot) {
            slots[s.prevLinked].nextLinked = s.nextLinked;
        } else if (s.nextLinked != kNoSlot) {
            linkHeads[s.link] = s.nextLinked;
        } else {
            linkHeads.erase(s.link);
        }
        if (s.nextLinked != kNoSlot) slots[s.nextLinked].prevLinked = s.prevLinked;
        s.link = ObjectId();
        s.prevLinked = s.nextLinked = kNoSlot;
    }

    void Link(uint32_t index, ObjectId object) {
        Unlink(index);
        if (!object) return;
        Slot& s = slots[index];
        s.link = object;
        auto [head, fresh] = linkHeads.try_emplace(object, index);
        if (!fresh) {
            s.nextLinked = head->second;
            slots[head->second].prevLinked = index;
            head->second = index;
        }
    }

    // Bumping the generation on release makes every outstanding handle stale at once.
    void FreeSlot(uint32_t index) {
        Unlink(index);
        Slot& s = slots[index];
        if (++s.generation == 0) ++s.generation;
        freeSlots.push_back(index);
        --active;
    }

    // Runs f(lane, index) on the record `id` names; false for a stale id.
    template <typename F>
    bool WithRecord(TweenId id, F&& f) {
        const Slot* s = Find(id);
        if (!s) return false;
        const Slot slot = *s;
        ForKind(slot.kind, [&](auto& pair) { f(slot.incoming ? pair.incoming : pair.live, slot.index); });
        return true;
    }

    template <typename T>
    Tween Start(LanePair<T>& pair, TweenGetter<T> getter, TweenSetter<T> setter, T target, float duration) {
        assert(getter && setter && "a transition needs a getter and a setter");
        const TweenId id = AllocateSlot();
        Lane<T>& lane = updating ? pair.incoming : pair.live;
        Hot<T> h;
        h.target = target;
        h.duration = duration > 0.0f ? duration : 0.0f;  // also turns NaN into 0
        h.startAt = scaledNow;
        Slot& s = slots[id.index];
        s.index = static_cast<uint32_t>(lane.Size());
        s.kind = KindOf(&pair);
        s.incoming = updating;
        lane.Push(h, std::move(setter), Cold<T>{std::move(getter), TweenCallback(), id.index});
        ++active;
        return Tween(owner, id);
    }

    // Swap-removes record i of a lane nobody is walking, fixing the slot of the record moved in.
    template <typename T>
    void RemoveAt(Lane<T>& lane, size_t i) {
        const size_t last = lane.Size() - 1;
        if (i != last) {
            lane.hot[i] = lane.hot[last];
            lane.setters[i] = std::move(lane.setters[last]);
            lane.cold[i] = std::move(lane.cold[last]);
            slots[lane.cold[i].slot].index = static_cast<uint32_t>(i);
        }
        lane.hot.pop_back();
        lane.setters.pop_back();
        lane.cold.pop_back();
    }

    template <typename T>
    void KillRecord(LanePair<T>& pair, bool incoming, size_t i) {
        if (!incoming && updating) {
            // The update is walking the live arrays: mark now, compact after the walk.
            pair.live.hot[i].flags |= kDead;
            FreeSlot(pair.live.cold[i].slot);
            pair.removals.push_back(static_cast<uint32_t>(i));
            return;
        }
        Lane<T>& lane = incoming ? pair.incoming : pair.live;
        FreeSlot(lane.cold[i].slot);
        RemoveAt(lane, i);
    }

    template <typename T>
    void Finish(LanePair<T>& pair, size_t i) {
        Lane<T>& lane = pair.live;
        lane.setters[i](lane.hot[i].target);
        if (lane.hot[i].flags & kDead) return;  // its own setter killed it
        // Moved out first: the completion may start transitions or kill this one's neighbours.
        TweenCallback done = std::move(lane.cold[i].onComplete);
        KillRecord(pair, false, i);
        if (done) done();
    }

    // Walks the records from i while `inRun(ease)` holds, easing each with `curve`; gives the index
    // of the first record past the run. Runs let the curve be chosen once, not once per record.
    template <typename T, typename InRun, typename Curve>
    [[gnu::always_inline]] size_t AdvanceRun(LanePair<T>& pair, size_t i, size_t count, InRun inRun, Curve curve) {
        Lane<T>& lane = pair.live;
        // Safe to hold across callbacks: nothing grows the live arrays during an update.
        Hot<T>* const hot = lane.hot.data();
        const TweenSetter<T>* const setters = lane.setters.data();
        // Locals, so the opaque setter calls do not force a reload every iteration.
        const double scaled = scaledNow;
        const double unscaled = unscaledNow;
        for (; i < count && inRun(hot[i].ease); ++i) {
            Hot<T>& h = hot[i];
            double elapsed;
            // A tie needs no check here: the object's destruction kills its transitions.
            if (h.flags == kStarted) [[likely]] {
                elapsed = scaled - h.startAt;
            } else {
                if (h.flags & kDead) continue;
                const double now = (h.flags & kIgnoreTimeScale) ? unscaled : scaled;
                elapsed = now - h.startAt;
                if (!(h.flags & kStarted)) {
                    if (elapsed < -kTimeEpsilon) continue;
                    if (elapsed < 0.0) {
                        // Ended within tolerance of this update: count it as ending exactly here,
                        // which keeps t within 0..1 from now on.
                        h.startAt = now;
                        elapsed = 0.0;
                    }
                    h.flags |= kStarted;
                    h.start = lane.cold[i].getter();
                    if (h.flags & kDead) continue;  // the getter killed it
                }
            }
            if (elapsed >= h.duration - kTimeEpsilon) [[unlikely]] {
                Finish(pair, i);
                continue;
            }
            // 0 <= elapsed < duration here, so t needs no clamp.
            const float e = curve(h.ease, static_cast<float>(elapsed) / h.duration);
            setters[i](Lerp(h.start, h.target, e));
        }
        return i;
    }

    // A polynomial curve inlines into a loop of its own; the other curves share one loop, which
    // evaluates each as any caller does (so the two lists of curves need not agree to be right).
    template <Ease E, typename T>
    size_t AdvancePolynomialRun(LanePair<T>& pair, size_t i, size_t count) {
        return AdvanceRun(
            pair, i, count, [](Ease ease) { return ease == E; }, [](Ease, float t) { return EvaluateInRange(E, t); });
    }

    template <typename T>
    size_t AdvanceCurveRun(LanePair<T>& pair, size_t i, size_t count) {
        return AdvanceRun(
            pair, i, count, [](Ease ease) { return !IsPolynomial(ease); }, EvaluateInRange);
    }

    template <typename T>
    using Run = size_t (Impl::*)(LanePair<T>&, size_t, size_t);

    template <size_t E, typename T>
    static constexpr Run<T> RunFor() {
        if constexpr (IsPolynomial(static_cast<Ease>(E))) return &Impl::AdvancePolynomialRun<static_cast<Ease>(E), T>;
        else return &Impl::AdvanceCurveRun<T>;
    }

    // The loop for a run that starts with each curve, by the curve's value.
    template <typename T, size_t... E>
    static constexpr std::array<Run<T>, sizeof...(E)> RunTable(std::index_sequence<E...>) {
        return {RunFor<E, T>()...};
    }

    template <typename T>
    void Advance(LanePair<T>& pair) {
        static constexpr auto kRuns = RunTable<T>(std::make_index_sequence<kEaseCount>());
        const size_t count = pair.live.Size();
        for (size_t i = 0; i < count;) {
            const auto ease = static_cast<size_t>(pair.live.hot[i].ease);
            // A value outside the enumeration goes with the curves of the shared loop.
            i = ease < kEaseCount ? (this->*kRuns[ease])(pair, i, count) : AdvanceCurveRun(pair, i, count);
        }
    }

    template <typename T>
    void Settle(LanePair<T>& pair) {
        if (!pair.removals.empty()) {
            // Descending order: every record after the one being removed is alive, so the record
            // swapped in never needs removing itself.
            std::sort(pair.removals.begin(), pair.removals.end(), std::greater<>());
            for (uint32_t i : pair.removals) RemoveAt(pair.live, i);
            pair.removals.clear();
        }

        Lane<T>& in = pair.incoming;
        if (in.Size() == 0) return;
        for (size_t j = 0; j < in.Size(); ++j) {
            Slot& s = slots[in.cold[j].slot];
            s.index = static_cast<uint32_t>(pair.live.Size());
            s.incoming = false;
            pair.live.Push(in.hot[j], std::move(in.setters[j]), std::move(in.cold[j]));
        }
        in.Clear();
    }

    // Kills every record of one lane. Walks backwards so swap-removal only moves records
    // already looked at.
    template <typename T>
    void KillLane(LanePair<T>& pair, bool incoming) {
        Lane<T>& lane = incoming ? pair.incoming : pair.live;
        for (size_t i = lane.Size(); i-- > 0;)
            if (!(lane.hot[i].flags & kDead)) KillRecord(pair, incoming, i);
    }
};

Tweener::Tweener(const SlotTable<ObjectId, GameObject>* objects) : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->objects = objects;
}

Tweener::~Tweener() = default;

Tween Tweener::To(TweenGetter<float> getter, TweenSetter<float> setter, float target, float duration) {
    return impl_->Start(impl_->floats, std::move(getter), std::move(setter), target, duration);
}
Tween Tweener::To(TweenGetter<Vec3> getter, TweenSetter<Vec3> setter, Vec3 target, float duration) {
    return impl_->Start(impl_->vec3s, std::move(getter), std::move(setter), target, duration);
}
Tween Tweener::To(TweenGetter<Vec4> getter, TweenSetter<Vec4> setter, Vec4 target, float duration) {
    return impl_->Start(impl_->vec4s, std::move(getter), std::move(setter), target, duration);
}
Tween Tweener::To(TweenGetter<Color> getter, TweenSetter<Color> setter, Color target, float duration) {
    return impl_->Start(impl_->colors, std::move(getter), std::move(setter), target, duration);
}
Tween Tweener::To(TweenGetter<Quat> getter, TweenSetter<Quat> setter, Quat target, float duration) {
    return impl_->Start(impl_->quats, std::move(getter), std::move(setter), target, duration);
}

void Tweener::Update(float scaledDelta, float unscaledDelta) {
    Impl& m = *impl_;
    assert(!m.updating && "Tweener::Update called from inside a transition callback");
    m.scaledNow += scaledDelta;
    m.unscaledNow += unscaledDelta;
    m.updating = true;
    // Most frames run transitions of one or two kinds only.
    m.ForEachKind([&](auto& pair) {
        if (pair.live.Size() != 0) m.Advance(pair);
    });
    m.updating = false;
    m.ForEachKind([&](auto& pair) { m.Settle(pair); });
}

void Tweener::SetEase(TweenId id, Ease ease) {
    impl_->WithRecord(id, [&](auto& lane, size_t i) { lane.hot[i].ease = ease; });
}

void Tweener::SetDelay(TweenId id, float seconds) {
    const double delay = seconds > 0.0f ? seconds : 0.0f;
    Impl& m = *impl_;
    m.WithRecord(id, [&](auto& lane, size_t i) {
        auto& h = lane.hot[i];
        if (!(h.flags & kStarted)) h.startAt = m.Now(h.flags) + delay;
    });
}

void Tweener::SetIgnoreTimeScale(TweenId id, bool ignore) {
    Impl& m = *impl_;
    m.WithRecord(id, [&](auto& lane, size_t i) {
        auto& h = lane.hot[i];
        const double before = m.Now(h.flags);
        h.flags = ignore ? (h.flags | kIgnoreTimeScale) : (h.flags & ~kIgnoreTimeScale);
        h.startAt += m.Now(h.flags) - before;  // same elapsed time, now on the other clock
    });
}

void Tweener::SetOnComplete(TweenId id, TweenCallback onComplete) {
    impl_->WithRecord(id, [&](auto& lane, size_t i) { lane.cold[i].onComplete = std::move(onComplete); });
}

void Tweener::SetLink(TweenId id, ObjectId object) {
    Impl& m = *impl_;
    if (!m.objects || !m.Find(id)) return;
    if (object && !m.objects->Alive(object)) {
        Kill(id);  // tied to an object already gone: it dies before any setter call
        return;
    }
    m.Link(id.index, object);
}

void Tweener::Kill(TweenId id) {
    Impl& m = *impl_;
    const Slot* s = m.Find(id);
    if (!s) return;
    const Slot slot = *s;
    m.ForKind(slot.kind, [&](auto& pair) { m.KillRecord(pair, slot.incoming, slot.index); });
}

bool Tweener::IsActive(TweenId id) const { return impl_->Find(id) != nullptr; }

void Tweener::KillAll() {
    Impl& m = *impl_;
    m.ForEachKind([&](auto& pair) {
        m.KillLane(pair, false);
        m.KillLane(pair, true);
    });
}

void Tweener::KillLinked(ObjectId object) {
    Impl& m = *impl_;
    auto head = m.linkHeads.find(object);
    if (!object || head == m.linkHeads.end()) return;
    // Each kill unlinks its slot, so the list is taken from its head until it is gone.
    for (uint32_t index = head->second;;) {
        const uint32_t next = m.slots[index].nextLinked;
        Kill({index, m.slots[index].generation});
        if (next == kNoSlot) break;
        index = next;
    }
}

size_t Tweener::ActiveCount() const { return impl_->active; }

void Tweener::Reserve(size_t floats, size_t others) {
    Impl& m = *impl_;
    m.ForEachKind([&](auto& pair) {
        const size_t n = Impl::KindOf(&pair) == Kind::Float ? floats : others;
        pair.live.Reserve(n);
        pair.removals.reserve(n);
    });
    m.slots.reserve(floats + 4 * others);
    m.freeSlots.reserve(floats + 4 * others);
}

Tween Tween::SetEase(Ease ease) const {
    if (owner_) owner_->SetEase(id_, ease);
    return *this;
}
Tween Tween::SetDelay(float seconds) const {
    if (owner_) owner_->SetDelay(id_, seconds);
    return *this;
}
Tween Tween::SetIgnoreTimeScale(bool ignore) const {
    if (owner_) owner_->SetIgnoreTimeScale(id_, ignore);
    return *this;
}
Tween Tween::OnComplete(TweenCallback onComplete) const {
    if (owner_) owner_->SetOnComplete(id_, std::move(onComplete));
    return *this;
}
Tween Tween::SetLink(ObjectId object) const {
    if (owner_) owner_->SetLink(id_, object);
    return *this;
}
void Tween::Kill() const {
    if (owner_) owner_->Kill(id_);
}
bool Tween::IsActive() const { return owner_ && owner_->IsActive(id_); }

}  // namespace host
