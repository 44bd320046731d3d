#pragma once
// Plays an AnimatorController on the local transforms of the nodes below its object.
//
// Each animator adds its own FramePhase::LateUpdate hook when it is created; hooks run in the
// order they were added, so animators evaluate in creation order, after every OnLateTick. One
// evaluation: every layer advances by scaled delta x `speed` x its state's speed, fires the events
// it passed, checks its transitions; the layers' poses are blended over the rest pose (captured
// when the controller is bound) and written to the animated properties; then the events are sent.
// Nothing runs while the component is disabled or its object inactive.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/Refs.h"
#include "host/anim/AnimatorController.h"

namespace host {

class Animator : public Component {
public:
    // Designer-set.
    AssetRef<AnimatorController> controller;
    float speed = 1.0f;  // playback speed of every layer; 0 freezes poses and events; below 0 counts as 0

    // Play's "no time given": the state goes on from its current time if it is already playing,
    // else starts at 0.
    static constexpr float kCurrentTime = -std::numeric_limits<float>::infinity();

    // Parameters by name. An unknown name or a parameter of the other type logs once and is ignored
    // (getters then give false / 0).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // Enters `stateName` ("State" or "Layer Name.State") on `layer` (-1: the first layer that has
    // it) at `normalizedTime`, cancelling any crossfade. The layer shows that pose this frame and
    // advances from the next; skipped time fires no events. Unknown names log once.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kCurrentTime);

    // A parameter or state named once, for callers that set or play it every frame: the look-up
    // by name is kept with the controller it was made in and made again for any other, so one key
    // serves every animator playing that controller. What the name gives is unchanged: unknown
    // names and parameters of the other type log once and are ignored, as by name.
    class ParameterKey {
    public:
        explicit ParameterKey(std::string name) : name_(std::move(name)) {}

    private:
        friend class Animator;
        std::string name_;
        std::weak_ptr<const ControllerDefinition> definition_;  // the one `index_` was found in
        int index_ = -1;
    };
    class StateKey {
    public:
        explicit StateKey(std::string name) : name_(std::move(name)) {}

    private:
        friend class Animator;
        std::string name_;
        std::weak_ptr<const ControllerDefinition> definition_;  // the one the state was found in
        int layerAsked_ = -1;
        int layer_ = -1;
        int state_ = -1;  // -1: not found
    };
    void SetBool(ParameterKey& key, bool value);
    void SetFloat(ParameterKey& key, float value);
    void Play(StateKey& key, int layer = -1, float normalizedTime = kCurrentTime);

    // Number of layers of the bound controller (0 when none).
    int LayerCount() const;
    // Index of the layer named `name`, -1 if none.
    int GetLayerIndex(std::string_view name) const;
    // Weight 0..1 (clamped) of a layer over the ones below it; the controller gives the defaults.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    // The state the layer has entered (during a crossfade, the one faded to); "" when none.
    const std::string& GetCurrentStateName(int layer) const;
    // Time in the current state over its length; grows past 1 (looping states count their loops).
    float GetCurrentNormalizedTime(int layer) const;
    bool IsInTransition(int layer) const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // One state being played on a layer.
    struct Playing {
        int state = -1;
        double time = 0.0;       // seconds since it started, at the state's speed
        bool fromStart = false;  // entered at 0 and not advanced yet: an event at 0 is still due
    };
    struct LayerRun {
        Playing current;
        Playing fading;          // the state faded out during a crossfade; state -1 otherwise
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        float weight = 1.0f;
        bool held = false;       // Play was called: no advance at the next evaluation
        // A state whose transitions out, none with an exit time, all failed against the
        // parameters as of `checkedParameters`: they fail again while both stay.
        int checkedState = -1;
        uint64_t checkedParameters = 0;
    };

    // Binds `controller` when it changed: node handles, rest pose, parameters, default states.
    // False while there is no usable controller.
    bool Bind() { return controller == bound_ ? def_ != nullptr : Rebind(); }
    bool Rebind();
    void Evaluate(float deltaTime);
    void StepLayer(int layer, double delta);
    void Advance(const AnimLayer& layer, Playing& playing, double delta);
    // Queues the events of the state's clip passed since `from` (the clip has some).
    void QueuePassedEvents(const AnimState& state, const Playing& playing, double from);
    // Takes the first transition out of the current state that passes (StepLayer calls it only
    // when there are some, and they may). `timed`: the layer has transitions with an exit time,
    // and `before` is the normalised time before the step (otherwise neither is worked out).
    void CheckTransitions(int layer, bool timed, double before);
    bool ConditionsHold(const AnimTransition& transition) const;
    // Writes the `anim` trace line for the layer's current state.
    void TraceEntry(int layer);
    double Normalized(const AnimLayer& layer, const Playing& playing) const;
    // One layer's sample of one of its two states, kept while the clip and its local time stay
    // (a clip held at its end, a parameter at rest, speed 0), with the rotations last formed from
    // its angles, so an unchanged pose is neither sampled nor turned into rotations again, and an
    // angle that stays is not turned again when another one moves.
    struct SampleMemo {
        int clip = -1;
        float time = 0.0f;
        double loops = 0.0;  // whole clip lengths before the last local time, for LocalTime
        std::vector<float> values;  // per channel
        std::vector<size_t> keys;   // per channel: the key its last sample started from
        std::vector<Vec3> euler;    // per node: the angles `rotation` was formed from
        std::vector<std::array<Quat, 3>> turns;  // per node: the turn by each of those angles
        std::vector<Quat> rotation;
        std::vector<uint8_t> formed;
    };
    // Samples the state's clip into `memo` unless it holds that time already; gives the clip, or
    // -1 when the state animates nothing.
    int SampleState(const AnimLayer& layer, const Playing& playing, SampleMemo& memo) const;
    static Quat Rotation(SampleMemo& memo, size_t node, Vec3 euler);
    void ComposePose();
    void BlendLayer(size_t layer);
    void WritePose();
    // Sends the pending events (there are some).
    void SendEvents();
    // Binds; logs once when there is no controller at all.
    bool Usable() { return Bind() || ReportUnusable(); }
    bool ReportUnusable();
    // Logs an invalid index once.
    bool ValidLayer(int layer) const;
    bool FindState(std::string_view name, int layer, int& layerOut, int& stateOut) const;
    int Parameter(std::string_view name, bool wantFloat) const;
    // The key's parameter or state in the bound controller (found there on first use); -1 (false)
    // after logging as by name when there is none.
    int Parameter(ParameterKey& key, bool wantFloat) const {
        if (KeyedIn(key.definition_) && key.index_ >= 0 &&
            def_->parameters[static_cast<size_t>(key.index_)].isFloat == wantFloat)
            return key.index_;
        return FindParameter(key, wantFloat);
    }
    int FindParameter(ParameterKey& key, bool wantFloat) const;
    bool FindState(StateKey& key, int layer) const {
        return KeyedIn(key.definition_) && key.layerAsked_ == layer ? key.state_ >= 0 : FindStateAgain(key, layer);
    }
    bool FindStateAgain(StateKey& key, int layer) const;
    bool KeyedIn(const std::weak_ptr<const ControllerDefinition>& definition) const {
        return !definition.owner_before(def_) && !def_.owner_before(definition);
    }
    // Play once the state is found.
    void PlayState(int layer, int state, float normalizedTime);
    // Logs `text` the first time `key` is reported by this animator.
    void ReportOnce(const std::string& key, const std::string& text) const;

    std::shared_ptr<AnimatorController> bound_;
    std::shared_ptr<const ControllerDefinition> def_;
    std::vector<ObjectId> nodes_;     // per definition node; null when the path is missing
    // Per node, which of its properties some clip animates (AnimNode::Animates, looked up once).
    static constexpr uint8_t kAnimatesPosition = 1, kAnimatesRotation = 2, kAnimatesScale = 4;
    std::vector<uint8_t> animated_;
    std::vector<Vec3> restPosition_;  // per node
    std::vector<Quat> restRotation_;
    std::vector<Vec3> restScale_;
    std::vector<float> parameters_;   // bools as 0 or 1
    uint64_t parametersVersion_ = 0;  // moves whenever a parameter's value changes
    void SetParameter(int index, float value);
    std::vector<LayerRun> layers_;
    std::vector<uint8_t> exitTimed_;  // per layer: some transition has an exit time
    // Per layer and state, the transitions that may leave it, in the order they are considered.
    std::vector<std::vector<std::vector<int>>> leaving_;

    // What each clip animates, so a blend visits only those channels and nodes: its position and
    // scale channels, and the nodes whose rotation it turns (each once); and, looked up by the
    // blend, whether it animates a channel and which Euler angles of a node it turns.
    struct ClipReach {
        std::vector<int> valueChannels;
        std::vector<int> rotatedNodes;
        std::vector<uint8_t> animates;  // per channel
        std::vector<uint8_t> axes;      // per node: bit `axis` for each rotation angle
    };
    std::vector<ClipReach> clipReach_;
    ClipReach noReach_;  // of a state without clip: nothing
    std::vector<float> restValues_;  // per channel: the rest pose's value (position and scale)

    // Pose being composed, per channel and per node.
    std::vector<float> values_;
    std::vector<Quat> rotation_;
    std::vector<Vec3> restEuler_;   // per node: the rest rotation as Euler angles
    std::vector<uint8_t> atRest_;   // per node: no layer of this pose has turned it yet
    // Per layer, the samples of its current state and of the one it fades from.
    std::vector<SampleMemo> currentSamples_, fadingSamples_;

    std::vector<std::string> pendingEvents_;  // function names, in firing order
    std::vector<const AnimationEvent*> passedEvents_;  // Advance's scratch list
    mutable std::vector<std::string> reported_;
    int hookId_ = 0;
    int64_t createdFrame_ = -1;
};

}  // namespace host
