#pragma once
// Keyframed motion of a controller: tracks of one float each (a component of a node's local
// position, Euler rotation or scale) and named events, over a fixed length in seconds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class AnimProperty : uint8_t { Position, Rotation, Scale };
enum class Interpolation : uint8_t { Linear, Smooth };

// The keys of one animated float, in clip-local seconds.
struct AnimationTrack {
    int channel = 0;  // index into ControllerDefinition::channels
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;   // strictly increasing, within 0..length; at least one
    std::vector<float> values;  // one per time
    // Per key, the slope a smooth track passes it with, worked out once by ComputeSlopes after
    // the keys are in (a smooth track samples with it).
    std::vector<float> slopes;

    // Fills `slopes`: flat at the ends and at peaks and valleys, so a smooth track never
    // overshoots its keys there; otherwise the slope between the neighbours.
    void ComputeSlopes();
    // Value at `time`; before the first key the first value, after the last key the last value.
    float Sample(float time) const {
        size_t key = 0;
        return Sample(time, key);
    }
    // The same, where `key` is the key the caller's last sample started from (any value at
    // first): playback moving on between the same two keys finds them without a search.
    float Sample(float time, size_t& key) const;
};

// Calls `function` on the animator's object when playback passes `time`.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // by time; equal times keep file order

    // Clip-local time of playback time `t` (seconds since the state started): wrapped when
    // looping, clamped to 0..length otherwise. `loops` is the number of whole lengths before the
    // time last asked for, kept by the caller: playback moving on within a loop or into the next
    // one wraps by a subtraction with fmod's exact result instead of a division.
    float LocalTime(double t, bool looping, double& loops) const;
    // Appends the events passed while playback moves from `from` to `to` (from <= to), once per
    // pass and in time order; `includeStart` also counts an event at exactly `from` (a state just
    // entered at 0). Looping counts every loop crossed, at most kMaxLoopsPerStep of them.
    void CollectEvents(double from, double to, bool looping, bool includeStart,
                       std::vector<const AnimationEvent*>& out) const;

    static constexpr int kMaxLoopsPerStep = 100;
};

}  // namespace host
