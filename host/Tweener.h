#pragma once
// Transitions of a value from wherever it is to a target, read through a getter and written through
// a setter once per frame by Tweener::Update. Every getter, setter and completion call happens
// inside Update, never inside To or a handle call, so gameplay code can start and kill transitions
// anywhere, including from inside those callbacks.
//
// Timeline of one transition: it waits out its delay, then on the update where the delay runs out
// (to within kTimeEpsilon) it reads its start value through the getter; time of that update left
// over past the delay counts as progress. That update and each later one set
// lerp(start, target, Evaluate(ease, elapsed / duration)), with no clamping of the eased value, so
// back and elastic curves overshoot. The update on which elapsed >= duration - kTimeEpsilon sets the
// target exactly, then runs the completion once, and the transition is gone. Delay and duration
// count on scaled time unless SetIgnoreTimeScale was asked; at time scale 0 a scaled transition
// makes no progress. Callbacks must not throw and must not call Update.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/Easing.h"
#include "host/Handle.h"
#include "host/InlineFunction.h"
#include "host/MathTypes.h"

namespace host {

class GameObject;
class Tweener;

// Index plus generation into the tweener's slots; generation 0 is "none". A finished or killed
// transition's id never matches a later one.
struct TweenId {
    uint32_t index = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(TweenId, TweenId) = default;
};

// Callables are stored in place: getters and setters hold up to 24 bytes of captures (three
// pointers), completions up to 40.
template <typename T>
using TweenGetter = InlineFunction<T(), 24>;
template <typename T>
using TweenSetter = InlineFunction<void(T), 24>;
using TweenCallback = InlineFunction<void(), 40>;

// Cheap copyable handle to one transition. Every call on a finished, killed or empty handle does
// nothing (IsActive says false).
class Tween {
public:
    Tween() = default;
    Tween(Tweener* owner, TweenId id) : owner_(owner), id_(id) {}

    // Curve applied to progress from the next update on (default kDefaultEase).
    Tween SetEase(Ease ease) const;
    // Seconds to wait before reading the start value; negative counts as 0. Ignored once started.
    Tween SetDelay(float seconds) const;
    // Runs delay and duration on unscaled time, so it keeps going while time scale is 0.
    Tween SetIgnoreTimeScale(bool ignore = true) const;
    // Replaces the completion, run once right after the target is set. Not run when killed.
    Tween OnComplete(TweenCallback onComplete) const;
    // Ties the transition to a scene object: when the object is destroyed (the engine tells the
    // tweener through KillLinked) the transition dies without a setter call or completion; tied
    // to an object no longer in the table, it dies at once. A null id unties it; ignored when the
    // tweener has no object table.
    Tween SetLink(ObjectId object) const;
    // Stops without setting the target or running the completion.
    void Kill() const;
    // Waiting out its delay or running.
    bool IsActive() const;

    TweenId Id() const { return id_; }
    Tweener* Owner() const { return owner_; }

private:
    Tweener* owner_ = nullptr;
    TweenId id_;
};

class Tweener {
public:
    // `objects` is the table links are checked against; null disables linking. Never dereferences
    // the objects themselves.
    explicit Tweener(const SlotTable<ObjectId, GameObject>* objects);
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // Starts a transition to `target` over `duration` seconds (negative counts as 0, which sets the
    // target on the next update). Getter and setter must not be empty.
    Tween To(TweenGetter<float> getter, TweenSetter<float> setter, float target, float duration);
    Tween To(TweenGetter<Vec3> getter, TweenSetter<Vec3> setter, Vec3 target, float duration);
    Tween To(TweenGetter<Vec4> getter, TweenSetter<Vec4> setter, Vec4 target, float duration);
    Tween To(TweenGetter<Color> getter, TweenSetter<Color> setter, Color target, float duration);
    // Rotations turn the shortest way (spherical interpolation, extrapolated when the ease overshoots).
    Tween To(TweenGetter<Quat> getter, TweenSetter<Quat> setter, Quat target, float duration);

    // Advances every transition that existed before this call; ones started during it (from a
    // callback) first move on the next update, ones killed during it are skipped at once.
    void Update(float scaledDelta, float unscaledDelta);

    // Id-based forms of the Tween handle calls; stale ids do nothing.
    void SetEase(TweenId id, Ease ease);
    void SetDelay(TweenId id, float seconds);
    void SetIgnoreTimeScale(TweenId id, bool ignore);
    void SetOnComplete(TweenId id, TweenCallback onComplete);
    void SetLink(TweenId id, ObjectId object);
    void Kill(TweenId id);
    bool IsActive(TweenId id) const;

    // Kills every transition.
    void KillAll();
    // Kills every transition linked to `object`; costs the number of that object's transitions.
    void KillLinked(ObjectId object);
    // Transitions waiting or running, including ones started during the current update.
    size_t ActiveCount() const;
    // Makes room for that many float transitions and that many of each other value type at once.
    // Storage only ever grows, so play that stays under its high-water mark never allocates.
    void Reserve(size_t floats, size_t others = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
