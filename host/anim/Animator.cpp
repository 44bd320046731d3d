/*
 * Runs each layer of a controller as a small state machine and turns the result into node
 * transforms. Rebind copies the definition into flat per-node, per-channel and per-layer arrays,
 * and the later steps index these without checks, so they must match the bound definition. Each
 * evaluation then steps the layers, composes a pose from rest upwards, writes it and sends the
 * queued events last. Operations from outside change parameters_ and layers_ in between, and the
 * next evaluation picks the changes up. Lookups by name or key end in the same indices, and failed
 * ones are logged once per key.
 */
#include "host/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/Trace.h"

namespace host {

namespace {

// The ends return an input untouched, so a full weight or a finished fade gives the exact sampled
// value without rounding. In between, Mix(2, 6, 0.25) is 2 * 0.75 + 6 * 0.25 = 3.
float Mix(float a, float b, float t) {
    if (t >= 1.0f) return b;
    if (t <= 0.0f) return a;
    return a * (1.0f - t) + b * t;
}

Quat Slerp(Quat a, Quat b, float t) {
    if (t >= 1.0f) return b;
    if (t <= 0.0f) return a;
    return glm::slerp(a, b, t);
}

// Whether normalised time moving from `before` to `now` reaches `exit`: once for a state played
// once, on every loop for a looping state whose exit time is within the first loop.
bool ExitReached(bool everyLoop, double exit, double before, double now) {
    // `before` plays no part here: once passed, the exit time stays reached, so a transition held
    // back by its conditions can still be taken at a later evaluation.
    if (!everyLoop) return now + kTimeEpsilon >= exit;
    auto passes = [exit](double n) {
        n += kTimeEpsilon;
        // Counts how often `exit` has been passed by time n. With exit 0.75, n = 0.5 gives 0, n =
        // 0.8 gives 1 and n = 1.8 gives 2, so a step from 0.5 to 0.8 reaches it and one from 0.8
        // to 1.7 does not.
        return n < exit ? 0.0 : std::floor(n - exit) + 1.0;
    };
    return passes(now) > passes(before);
}

std::string Quoted(std::string_view s) {
    std::string out(1, '"');
    out.append(s);
    out.push_back('"');
    return out;
}

}  // namespace

// --- binding and the frame hook ------------------------------------------------------------------

void Animator::OnCreate() {
    Engine& engine = GetEngine();
    createdFrame_ = engine.GetTime().frameCount;
    const ComponentId id = Id();
    // The hook holds the component's id rather than `this` and looks it up on each call, so a
    // lookup that finds nothing just ends the call.
    hookId_ = engine.AddHook(FramePhase::LateUpdate, [&engine, id] {
        auto* self = ComponentAs<Animator>(engine.Find(id));
        // One created during this frame starts with the next, as every per-frame list does.
        if (!self || !self->IsActiveAndEnabled() || self->createdFrame_ == engine.GetTime().frameCount) return;
        self->Evaluate(engine.GetTime().deltaTime);
    });
    // Binding now, when a controller is set already, takes the rest pose from the transforms as
    // they are at creation. Otherwise the first evaluation or setter that finds a controller takes
    // it.
    Bind();
}

void Animator::OnDestroy() { GetEngine().RemoveHook(hookId_); }

// Rebuilds everything that depends on the definition. `bound_` is recorded before anything can
// fail, so a controller that yields no definition is not tried again at every evaluation, but only
// once `controller` changes.
bool Animator::Rebind() {
    bound_ = controller;
    def_.reset();
    layers_.clear();
    if (!controller) return false;
    std::shared_ptr<const ControllerDefinition> def = controller->Definition(GetEngine().Assets());
    if (!def) return false;  // the controller logged why
    def_ = std::move(def);

    const size_t nodeCount = def_->nodes.size();
    nodes_.assign(nodeCount, ObjectId{});
    restPosition_.assign(nodeCount, Vec3(0.0f));
    restRotation_.assign(nodeCount, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    restScale_.assign(nodeCount, Vec3(1.0f));
    for (size_t i = 0; i < nodeCount; ++i) {
        const std::string& path = def_->nodes[i].path;
        GameObject* node = path.empty() ? &Object() : Object().FindChild(path);
        if (!node) {
            ReportOnce("node:" + path, "Animator on " + Object().Name() + ": no node " + Quoted(path) + " below it");
            // The node keeps a null id and an identity rest pose. Its channels are still sampled
            // and blended, WritePose passes over it, and the other nodes play on.
            continue;
        }
        nodes_[i] = node->Id();
        restPosition_[i] = node->LocalPosition();
        restRotation_[i] = node->LocalRotation();
        restScale_[i] = node->LocalScale();
    }

    parameters_.clear();
    for (const AnimParameter& p : def_->parameters) parameters_.push_back(p.defaultValue);
    ++parametersVersion_;
    const size_t channels = def_->channels.size();
    restValues_.assign(channels, 0.0f);
    for (size_t i = 0; i < channels; ++i) {
        const AnimChannel& c = def_->channels[i];
        const size_t node = static_cast<size_t>(c.node);
        // Rotation channels keep 0 here, and nothing reads it: rotations are composed per node,
        // starting from restRotation_.
        if (c.property == AnimProperty::Position) restValues_[i] = restPosition_[node][c.axis];
        else if (c.property == AnimProperty::Scale) restValues_[i] = restScale_[node][c.axis];
    }
    // Stands in for a state without a clip, or for the absent side when nothing fades. Its lookup
    // arrays need full size because BlendLayer indexes them by channel and node like those of a
    // real clip.
    noReach_ = ClipReach{};
    noReach_.animates.assign(channels, 0);
    noReach_.axes.assign(nodeCount, 0);
    clipReach_.assign(def_->clips.size(), noReach_);
    for (size_t k = 0; k < def_->clips.size(); ++k) {
        ClipReach& reach = clipReach_[k];
        for (const AnimationTrack& track : def_->clips[k].tracks) {
            const AnimChannel& c = def_->channels[static_cast<size_t>(track.channel)];
            std::vector<int>& list = c.property == AnimProperty::Rotation ? reach.rotatedNodes : reach.valueChannels;
            const int entry = c.property == AnimProperty::Rotation ? c.node : track.channel;
            // Keeps each entry once: three tracks turning one node give one node entry. A second
            // entry would apply the layer's weight twice, so at weight 0.5 a value going from 0 to
            // 10 would end at 7.5 instead of 5.
            if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
            reach.animates[static_cast<size_t>(track.channel)] = 1;
            // Tracks for axes 0 and 2 give 1 | 4 = 5; a node turned on all three axes gives 7,
            // which BlendLayer tests for.
            if (c.property == AnimProperty::Rotation) reach.axes[static_cast<size_t>(c.node)] |= static_cast<uint8_t>(1u << c.axis);
        }
    }
    values_.assign(channels, 0.0f);
    rotation_.assign(nodeCount, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    animated_.assign(nodeCount, 0);
    for (size_t i = 0; i < nodeCount; ++i) {
        const AnimNode& node = def_->nodes[i];
        animated_[i] = static_cast<uint8_t>((node.Animates(AnimProperty::Position) ? kAnimatesPosition : 0) |
                                            (node.Animates(AnimProperty::Rotation) ? kAnimatesRotation : 0) |
                                            (node.Animates(AnimProperty::Scale) ? kAnimatesScale : 0));
    }
    restEuler_.resize(nodeCount);
    for (size_t i = 0; i < nodeCount; ++i) restEuler_[i] = EulerFromQuat(restRotation_[i]);
    atRest_.assign(nodeCount, 1);
    pendingEvents_.clear();

    // A memo starts with clip -1, which matches no real clip, so the first sample of a state is
    // always taken. Every layer gets two, as its current and its fading state may play different
    // clips or times.
    SampleMemo empty;
    empty.values.assign(channels, 0.0f);
    empty.keys.assign(channels, 0);
    empty.euler.assign(nodeCount, Vec3(0.0f));
    empty.rotation.assign(nodeCount, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    empty.turns.assign(nodeCount, {});
    empty.formed.assign(nodeCount, 0);
    currentSamples_.assign(def_->layers.size(), empty);
    fadingSamples_.assign(def_->layers.size(), empty);

    // A negative exit time means the transition has none. One transition with an exit time makes
    // the whole layer timed, which rules out skipping repeated checks.
    exitTimed_.assign(def_->layers.size(), 0);
    for (size_t i = 0; i < def_->layers.size(); ++i)
        for (const AnimTransition& t : def_->layers[i].transitions)
            if (t.exitTime >= 0.0f) exitTimed_[i] = 1;
    leaving_.assign(def_->layers.size(), {});
    for (size_t i = 0; i < def_->layers.size(); ++i) {
        const AnimLayer& layer = def_->layers[i];
        leaving_[i].resize(layer.states.size());
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const int state = static_cast<int>(s);
            // Any-state transitions first, then the state's own, each in file order.
            for (int pass = 0; pass < 2; ++pass)
                for (size_t k = 0; k < layer.transitions.size(); ++k) {
                    const AnimTransition& t = layer.transitions[k];
                    // An any-state transition is left out for the state it leads to, so one whose
                    // conditions stay true does not restart its target again and again. A state's
                    // own transition back to itself is kept.
                    if (pass == 0 ? (t.from == -1 && t.to != state) : t.from == state) leaving_[i][s].push_back(static_cast<int>(k));
                }
        }
    }
    layers_.resize(def_->layers.size());
    for (size_t i = 0; i < layers_.size(); ++i) {
        layers_[i].weight = def_->layers[i].weight;
        // Starts with an event at time 0 still due. TraceEntry reads both def_ and layers_, so it
        // has to come after this.
        layers_[i].current = Playing{def_->layers[i].defaultState, 0.0, true};
        TraceEntry(static_cast<int>(i));
    }
    return true;
}

// --- one evaluation ------------------------------------------------------------------------------

void Animator::Evaluate(float deltaTime) {
    if (!Bind()) return;
    // A negative or NaN speed fails the comparison and counts as 0. Layers are stepped even then,
    // so parameters can still cause transitions while playback is frozen.
    const double delta = speed > 0.0f ? static_cast<double>(deltaTime) * speed : 0.0;
    // All layers step before the pose is composed, and events go out after it is written. A
    // receiver that reads a transform sees this frame's pose, and one that calls Play or sets a
    // parameter affects the next evaluation.
    for (size_t i = 0; i < layers_.size(); ++i) StepLayer(static_cast<int>(i), delta);
    ComposePose();
    WritePose();
    if (!pendingEvents_.empty()) SendEvents();
}

void Animator::StepLayer(int index, double delta) {
    LayerRun& run = layers_[static_cast<size_t>(index)];
    const AnimLayer& layer = def_->layers[static_cast<size_t>(index)];
    // Normalised times matter only to exit times.
    const bool timed = exitTimed_[static_cast<size_t>(index)] != 0;
    const double before = timed ? Normalized(layer, run.current) : 0.0;
    // Uses up the hold set by PlayState: the requested time is shown once before the state moves
    // on. Transitions are still considered below.
    if (run.held) {
        run.held = false;
    } else if (delta > 0.0) {
        if (run.fading.state >= 0) {
            Advance(layer, run.fading, delta);
            // The fade runs on the animator's scaled time, not on the speed of either state. The
            // tolerance below ends it when the float sum falls just short of the duration, and
            // clearing the state lets this same step go on to look at transitions.
            run.fadeElapsed += static_cast<float>(delta);
            if (run.fadeElapsed + kTimeEpsilon >= run.fadeDuration) run.fading.state = -1;
        }
        Advance(layer, run.current, delta);
    }
    // A crossfade runs to its end before the next transition is considered. Transitions that
    // failed from this state, none with an exit time, fail again until a parameter changes.
    if (run.fading.state >= 0 || leaving_[static_cast<size_t>(index)][static_cast<size_t>(run.current.state)].empty())
        return;
    if (timed || run.checkedState != run.current.state || run.checkedParameters != parametersVersion_)
        CheckTransitions(index, timed, before);
}

void Animator::Advance(const AnimLayer& layer, Playing& playing, double delta) {
    const AnimState& state = layer.states[static_cast<size_t>(playing.state)];
    // Such a state queues no events either, since it leaves before they are collected.
    if (state.timeParameter >= 0) return;  // its time follows the parameter
    const double step = delta * state.speed;
    // A state with speed 0 or less stands still and keeps `fromStart`, so an event at 0 remains
    // due.
    if (step <= 0.0) return;
    const double from = playing.time;
    playing.time += step;
    // Must run before `fromStart` is cleared, because that flag decides whether an event exactly
    // at `from` counts. Later steps leave their start out, so an event on the border of two steps
    // fires in the first of them only.
    if (state.clip >= 0 && !def_->clips[static_cast<size_t>(state.clip)].events.empty())
        QueuePassedEvents(state, playing, from);
    playing.fromStart = false;
}

// Out of line, so that the per-frame advance stays small enough to inline.
[[gnu::noinline]] void Animator::QueuePassedEvents(const AnimState& state, const Playing& playing, double from) {
    // CollectEvents appends, so the scratch list is emptied first. Its pointers lead into the
    // bound definition; the names are copied into pendingEvents_, which therefore does not depend
    // on the definition staying bound.
    passedEvents_.clear();
    def_->clips[static_cast<size_t>(state.clip)].CollectEvents(from, playing.time, state.loop, playing.fromStart,
                                                               passedEvents_);
    for (const AnimationEvent* e : passedEvents_) pendingEvents_.push_back(e->function);
}

// Takes at most one transition per evaluation, the first in leaving_ order whose exit time and
// conditions both pass. The state entered shows its time 0 in this evaluation, since the layer has
// advanced already.
void Animator::CheckTransitions(int index, bool timed, double before) {
    LayerRun& run = layers_[static_cast<size_t>(index)];
    const std::vector<int>& leaving = leaving_[static_cast<size_t>(index)][static_cast<size_t>(run.current.state)];
    const AnimLayer& layer = def_->layers[static_cast<size_t>(index)];
    const AnimState& state = layer.states[static_cast<size_t>(run.current.state)];
    const double now = timed ? Normalized(layer, run.current) : 0.0;
    for (int k : leaving) {
        const AnimTransition& t = layer.transitions[static_cast<size_t>(k)];
        // On a looping state an exit time of 0.75 comes round in every loop, whereas 2.5 counts
        // from entry: it is reached after two and a half loops and stays reached.
        if (t.exitTime >= 0.0f && !ExitReached(state.loop && t.exitTime < 1.0f, t.exitTime, before, now)) continue;
        if (!ConditionsHold(t)) continue;
        if (t.duration > 0.0f) {
            // The outgoing state is copied with its time, so it keeps advancing and queuing events
            // during the fade. With 0 elapsed, this evaluation still shows its pose in full.
            run.fading = run.current;
            run.fadeElapsed = 0.0f;
            run.fadeDuration = t.duration;
        } else {
            run.fading.state = -1;
        }
        run.current = Playing{t.to, 0.0, true};
        run.checkedState = -1;
        TraceEntry(index);
        return;
    }
    // Failure is remembered for untimed layers only. With an exit time, the passing of time alone
    // can let a transition through.
    if (!timed) {
        run.checkedState = run.current.state;
        run.checkedParameters = parametersVersion_;
    }
}

// All conditions must hold, and an empty list holds at once, which is how a transition with
// nothing but an exit time passes.
bool Animator::ConditionsHold(const AnimTransition& transition) const {
    for (const AnimCondition& c : transition.conditions) {
        const float v = parameters_[static_cast<size_t>(c.parameter)];
        switch (c.op) {
            case ConditionOp::Equals:
                // Compares truth, not numbers: 1 and 0.5 both count as true. The negated tests
                // below also make a NaN parameter fail.
                if ((v != 0.0f) != (c.value != 0.0f)) return false;
                break;
            case ConditionOp::Greater:
                if (!(v > c.value)) return false;
                break;
            case ConditionOp::Less:
                if (!(v < c.value)) return false;
                break;
        }
    }
    return true;
}

void Animator::TraceEntry(int layer) {
    Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled()) {
        const LayerRun& run = layers_[static_cast<size_t>(layer)];
        trace.Event("anim")
            .Field("object", Object().Name())
            .Field("state", def_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.current.state)].name)
            .Field("layer", layer);
    }
}

// A state driven by a parameter takes its value directly, with negative and NaN values as 0 and no
// upper limit. Otherwise 3 seconds into a state of length 2 gives 1.5.
double Animator::Normalized(const AnimLayer& layer, const Playing& playing) const {
    const AnimState& state = layer.states[static_cast<size_t>(playing.state)];
    if (state.timeParameter >= 0) {
        const float v = parameters_[static_cast<size_t>(state.timeParameter)];
        return v > 0.0f ? v : 0.0;
    }
    return playing.time / def_->StateLength(state);
}

int Animator::SampleState(const AnimLayer& layer, const Playing& playing, SampleMemo& memo) const {
    const AnimState& state = layer.states[static_cast<size_t>(playing.state)];
    if (state.clip < 0) return -1;
    const AnimationClip& clip = def_->clips[static_cast<size_t>(state.clip)];
    // A driving parameter of 0.25 on a 4 second clip samples at 1 second. LocalTime then wraps or
    // clamps, so values above 1 are fine.
    const double seconds = state.timeParameter >= 0 ? Normalized(layer, playing) * clip.length : playing.time;
    const float t = clip.LocalTime(seconds, state.loop, memo.loops);
    const bool held = memo.clip == state.clip && SameBits(memo.time, t);
    memo.clip = state.clip;
    memo.time = t;
    if (!held)
        for (const AnimationTrack& track : clip.tracks) {
            const size_t channel = static_cast<size_t>(track.channel);
            // Writes just the channels this clip animates; the others keep values of earlier
            // clips, so readers must check ClipReach first. The remembered key may also stem from
            // another clip, which Sample accepts as a starting guess.
            memo.values[channel] = track.Sample(t, memo.keys[channel]);
        }
    return state.clip;
}

Quat Animator::Rotation(SampleMemo& memo, size_t node, Vec3 euler) {
    // Until the first call no turn has been worked out, so this flag forces all three, even for
    // angles that equal the memo's initial zeros.
    const bool formed = memo.formed[node];
    if (!formed || !SameBits(memo.euler[node], euler)) {
        std::array<Quat, 3>& turns = memo.turns[node];
        for (int axis = 0; axis < 3; ++axis)
            if (!formed || !SameBits(memo.euler[node][axis], euler[axis])) turns[axis] = EulerTurn(axis, euler[axis]);
        // Has to follow the loop, which compares against the previous angles to find the turns to
        // redo.
        memo.euler[node] = euler;
        memo.rotation[node] = FromEulerTurns(turns[0], turns[1], turns[2]);
        memo.formed[node] = 1;
    }
    return memo.rotation[node];
}

void Animator::ComposePose() {
    // Each pose starts again from rest, so nothing builds up from frame to frame. Layers then go
    // on in index order, each over the result so far; one with weight 0 adds nothing here, though
    // it is still stepped and fires its events.
    values_ = restValues_;
    rotation_ = restRotation_;
    std::fill(atRest_.begin(), atRest_.end(), 1);
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].weight > 0.0f) BlendLayer(i);
}

void Animator::BlendLayer(size_t index) {
    const AnimLayer& layer = def_->layers[index];
    const LayerRun& run = layers_[index];
    SampleMemo& memoA = fadingSamples_[index];
    SampleMemo& memoB = currentSamples_[index];
    const std::vector<float>& sampleA = memoA.values;
    const std::vector<float>& sampleB = memoB.values;
    const bool fading = run.fading.state >= 0;
    const int clipB = SampleState(layer, run.current, memoB);
    const int clipA = fading ? SampleState(layer, run.fading, memoA) : -1;
    if (clipA < 0 && clipB < 0) return;
    const ClipReach& reachA = clipA >= 0 ? clipReach_[static_cast<size_t>(clipA)] : noReach_;
    const ClipReach& reachB = clipB >= 0 ? clipReach_[static_cast<size_t>(clipB)] : noReach_;
    // `fading` is set only by a transition with a duration above 0, so the division is sound.
    // Without a fade, t = 1 selects the current state alone.
    const float t = fading ? std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f) : 1.0f;
    const float w = run.weight;
    // A channel one of the two states leaves alone follows the layers below.
    auto blendValue = [&](size_t i) {
        const float below = values_[i];
        const float a = reachA.animates[i] ? sampleA[i] : below;
        const float b = reachB.animates[i] ? sampleB[i] : below;
        // With 0 below, 2 from the fading state, 6 from the current one, t = 0.25 and w = 0.5, the
        // fade gives 3 and the layer leaves 1.5.
        values_[i] = Mix(below, Mix(a, b, t), w);
    };
    for (int i : reachB.valueChannels) blendValue(static_cast<size_t>(i));
    for (int i : reachA.valueChannels)
        if (!reachB.animates[static_cast<size_t>(i)]) blendValue(static_cast<size_t>(i));
    // Rotations blend as whole rotations; a state animating only some Euler angles of a node
    // takes the others from the layers below.
    auto blendRotation = [&](size_t n, bool skipIfB) {
        const uint8_t axesA = reachA.axes[n], axesB = reachB.axes[n];
        if (skipIfB && axesB) return;  // blended with the current state's nodes already
        const int* ch = def_->nodes[n].channels[static_cast<int>(AnimProperty::Rotation)];
        // Taken by value, as both poses and the final blend need the rotation from before this
        // layer, and rotation_[n] is overwritten at the end.
        const Quat below = rotation_[n];
        auto pose = [&](SampleMemo& memo, uint8_t axes) {
            if (!axes) return below;
            const std::vector<float>& values = memo.values;
            Vec3 euler;
            // The angles below are worked out only when the state leaves some alone (only those), and
            // for a node no layer has turned yet they are the rest pose's, worked out at binding.
            if (axes != 7) euler = atRest_[n] ? restEuler_[n] : EulerFromQuat(below, ~axes & 7u);
            // With axes 5, x and z come from the sample and y stays as found below. A rotation
            // channel index is read only where its bit is set, which means a track for it exists.
            for (int axis = 0; axis < 3; ++axis)
                if (axes & (1u << axis)) euler[axis] = values[static_cast<size_t>(ch[axis])];
            return Rotation(memo, n, euler);
        };
        rotation_[n] = Slerp(below, Slerp(pose(memoA, axesA), pose(memoB, axesB), t), w);
        // From here on, a higher layer that turns only some angles must take the others from the
        // composed rotation instead of the rest pose.
        atRest_[n] = 0;
    };
    for (int n : reachB.rotatedNodes) blendRotation(static_cast<size_t>(n), false);
    for (int n : reachA.rotatedNodes) blendRotation(static_cast<size_t>(n), true);
}

void Animator::WritePose() {
    Engine& engine = GetEngine();
    for (size_t n = 0; n < nodes_.size(); ++n) {
        // Nodes are looked up by id at every write, so one that is missing or gone is skipped.
        GameObject* node = engine.Find(nodes_[n]);
        if (!node) continue;
        const AnimNode& def = def_->nodes[n];
        auto apply = [&](AnimProperty property, Vec3 v) {
            const int* ch = def.channels[static_cast<int>(property)];
            for (int axis = 0; axis < 3; ++axis)
                if (ch[axis] >= 0) v[axis] = values_[static_cast<size_t>(ch[axis])];
            return v;
        };
        // Covers what any clip of the controller animates, not just those playing, so a property
        // the current state leaves alone goes back to rest. Position and scale axes without a
        // channel keep the node's present value, while a rotation is replaced whole.
        const uint8_t animated = animated_[n];
        if (animated & kAnimatesPosition) node->SetLocalPosition(apply(AnimProperty::Position, node->LocalPosition()));
        if (animated & kAnimatesRotation) node->SetLocalRotation(rotation_[n]);
        if (animated & kAnimatesScale) node->SetLocalScale(apply(AnimProperty::Scale, node->LocalScale()));
    }
}

void Animator::SendEvents() {
    std::vector<std::string> events;
    // Emptying the member before any receiver runs keeps the loop on its own list, whatever the
    // receivers cause to be queued.
    events.swap(pendingEvents_);
    // Receivers may add or remove components; the ones present now get every event.
    std::vector<ComponentId> targets;
    for (const auto& c : Object().Components()) targets.push_back(c->Id());
    Engine& engine = GetEngine();
    for (const std::string& function : events) {
        int receivers = 0;
        // Ids are resolved anew for each event, so a component removed by an earlier receiver is
        // passed over. Every component that accepts the name gets the event, not just the first.
        for (ComponentId id : targets)
            if (Component* c = engine.Find(id))
                if (CallOperation(*c, function, OpValue{})) ++receivers;
        if (receivers == 0)
            ReportOnce("event:" + function, "Animator on " + Object().Name() + ": no component has an operation " +
                                                Quoted(function) + " for the animation event");
    }
}

// --- the public operations -----------------------------------------------------------------------

bool Animator::ReportUnusable() {
    // A controller that failed to parse has logged why already.
    if (!controller) ReportOnce("controller", "Animator on " + Object().Name() + ": no controller");
    return false;
}

// Without a bound controller this fails silently; an index is reported only when there are layers
// to compare it with.
bool Animator::ValidLayer(int layer) const {
    if (def_ && layer >= 0 && static_cast<size_t>(layer) < layers_.size()) return true;
    if (def_) ReportOnce("layer:" + std::to_string(layer), "Animator on " + Object().Name() + ": no layer " + std::to_string(layer));
    return false;
}

// Does not bind, and neither do the getters built on it: after `controller` changes they answer
// from the old definition until a setter, Play or the next evaluation binds the new one.
int Animator::Parameter(std::string_view name, bool wantFloat) const {
    if (!def_) return -1;
    const int index = def_->FindParameter(name);
    if (index < 0) {
        ReportOnce("parameter:" + std::string(name), "Animator on " + Object().Name() + ": no parameter " + Quoted(name));
        return -1;
    }
    if (def_->parameters[static_cast<size_t>(index)].isFloat != wantFloat) {
        ReportOnce("type:" + std::string(name), "Animator on " + Object().Name() + ": parameter " + Quoted(name) +
                                                    (wantFloat ? " is a bool, not a float" : " is a float, not a bool"));
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    // Binding first matters: a value set right after `controller` changed goes into the new
    // parameter list, where a later rebind would have reset it to the default.
    if (!Usable()) return;
    if (const int i = Parameter(name, false); i >= 0) SetParameter(i, value ? 1.0f : 0.0f);
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, false);
    return i >= 0 && parameters_[static_cast<size_t>(i)] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!Usable()) return;
    if (const int i = Parameter(name, true); i >= 0) SetParameter(i, value);
}

int Animator::FindParameter(ParameterKey& key, bool wantFloat) const {
    // KeyedIn compares ownership, not addresses. The key's weak pointer keeps the control block
    // alive, so a new definition can't be mistaken for a released one.
    if (!KeyedIn(key.definition_)) {
        key.definition_ = def_;
        key.index_ = def_->FindParameter(key.name_);
    }
    // Not found, or of the other type: logs as by name.
    return key.index_ >= 0 && def_->parameters[static_cast<size_t>(key.index_)].isFloat == wantFloat
               ? key.index_
               : Parameter(key.name_, wantFloat);
}

void Animator::SetBool(ParameterKey& key, bool value) {
    if (!Usable()) return;
    if (const int i = Parameter(key, false); i >= 0) SetParameter(i, value ? 1.0f : 0.0f);
}

void Animator::SetFloat(ParameterKey& key, float value) {
    if (!Usable()) return;
    if (const int i = Parameter(key, true); i >= 0) SetParameter(i, value);
}

void Animator::SetParameter(int index, float value) {
    float& held = parameters_[static_cast<size_t>(index)];
    // Setting an unchanged value leaves the version alone, so callers that do it every frame don't
    // make the layers check their failed transitions again.
    if (SameBits(held, value)) return;
    held = value;
    ++parametersVersion_;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, true);
    return i >= 0 ? parameters_[static_cast<size_t>(i)] : 0.0f;
}

bool Animator::FindState(std::string_view name, int layer, int& layerOut, int& stateOut) const {
    auto inLayer = [&](size_t l) {
        const AnimLayer& def = def_->layers[l];
        // On a layer "Arms", "Arms.Wave" is looked up as "Wave". The size test comes first so that
        // the character after the prefix exists. If that finds nothing, the full name is tried,
        // which still finds a state with a dot in its own name.
        if (name.size() > def.name.size() && name.substr(0, def.name.size()) == def.name && name[def.name.size()] == '.')
            if (const int s = def.FindState(name.substr(def.name.size() + 1)); s >= 0) return s;
        return def.FindState(name);
    };
    if (layer >= 0) {
        if (!ValidLayer(layer)) return false;
        layerOut = layer;
        stateOut = inLayer(static_cast<size_t>(layer));
        return stateOut >= 0;
    }
    // Needs a bound definition; callers make sure of it through Usable.
    for (size_t l = 0; l < def_->layers.size(); ++l)
        if ((stateOut = inLayer(l)) >= 0) {
            layerOut = static_cast<int>(l);
            return true;
        }
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!Usable()) return;
    int l = -1, s = -1;
    if (!FindState(stateName, layer, l, s)) {
        // An invalid layer was reported during the search, so the message about the state is left
        // out for it.
        if (layer < 0 || ValidLayer(layer))
            ReportOnce("state:" + std::to_string(layer) + ":" + std::string(stateName),
                       "Animator on " + Object().Name() + ": no state " + Quoted(stateName) +
                           (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        return;
    }
    PlayState(l, s, normalizedTime);
}

bool Animator::FindStateAgain(StateKey& key, int layer) const {
    key.definition_ = def_;
    key.layerAsked_ = layer;
    // The reset is needed because an invalid layer returns before `state_` is written, which could
    // leave an index from another controller. Failures are kept too, together with the layer asked
    // for, as -1 and a given layer can lead to different states.
    if (!FindState(key.name_, layer, key.layer_, key.state_)) key.state_ = -1;
    return key.state_ >= 0;
}

void Animator::Play(StateKey& key, int layer, float normalizedTime) {
    if (!Usable()) return;
    if (!FindState(key, layer)) return Play(key.name_, layer, normalizedTime);  // logs as by name
    PlayState(key.layer_, key.state_, normalizedTime);
}

void Animator::PlayState(int l, int s, float normalizedTime) {
    LayerRun& run = layers_[static_cast<size_t>(l)];
    const bool same = run.current.state == s;
    if (normalizedTime == kCurrentTime) {
        // Goes on from where it is, also when it was being faded out.
        if (!same) run.current = run.fading.state == s ? run.fading : Playing{s, 0.0, true};
        run.fading.state = -1;
        // Playing the current state without a time ends a crossfade but sets no hold, so calling
        // this every frame does not stop the state.
        if (same) return;
    } else {
        const float n = std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime : 0.0f;
        const AnimState& state = def_->layers[static_cast<size_t>(l)].states[static_cast<size_t>(s)];
        // Half of a 2 second state starts at 1 second. `fromStart` is false even for time 0, so an
        // explicit time does not fire an event placed at 0, while kCurrentTime entering a new
        // state does.
        run.current = Playing{s, static_cast<double>(n) * def_->StateLength(state), false};
        run.fading.state = -1;
    }
    run.held = true;
    if (!same) TraceEntry(l);
}

int Animator::LayerCount() const { return def_ ? static_cast<int>(layers_.size()) : 0; }

int Animator::GetLayerIndex(std::string_view name) const { return def_ ? def_->FindLayer(name) : -1; }

void Animator::SetLayerWeight(int layer, float weight) {
    if (!Usable() || !ValidLayer(layer)) return;
    // The comparison sends negative and NaN weights to 0; 1.5 becomes 1.
    layers_[static_cast<size_t>(layer)].weight = weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;
}

float Animator::GetLayerWeight(int layer) const {
    return ValidLayer(layer) ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    // The result is a reference, so the empty name needs static storage. Other names live in the
    // definition and should be copied if kept beyond a change of controller.
    static const std::string none;
    if (!ValidLayer(layer)) return none;
    return def_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].current.state)].name;
}

float Animator::GetCurrentNormalizedTime(int layer) const {
    if (!ValidLayer(layer)) return 0.0f;
    return static_cast<float>(Normalized(def_->layers[static_cast<size_t>(layer)], layers_[static_cast<size_t>(layer)].current));
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer) && layers_[static_cast<size_t>(layer)].fading.state >= 0;
}

void Animator::ReportOnce(const std::string& key, const std::string& text) const {
    // Keys stay for the animator's lifetime, across rebinding too: a name missing in two
    // controllers is logged for the first one only.
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    LogLine(text);
}

}  // namespace host
