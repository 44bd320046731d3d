#pragma once
// The parsed form of an animator controller file (format: docs/animation.md): parameters, clips,
// the nodes and channels the clips animate, and layers of states with their transitions. Built once
// per controller and shared read-only by every Animator that uses it.

#include <string>
#include <string_view>
#include <vector>

#include "host/anim/AnimationClip.h"

namespace host {

struct AnimParameter {
    std::string name;
    bool isFloat = false;  // otherwise a bool, stored as 0 or 1
    float defaultValue = 0.0f;
};

// One animated float: component `axis` (0 x, 1 y, 2 z) of `property` of node `node`.
struct AnimChannel {
    int node = 0;
    AnimProperty property = AnimProperty::Position;
    int axis = 0;
};

// A node below the animator's object that some clip animates.
struct AnimNode {
    std::string path;               // '/'-separated names below the animator's object; "" itself
    int channels[3][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};  // [property][axis], -1 none

    bool Animates(AnimProperty p) const {
        const int* c = channels[static_cast<int>(p)];
        return c[0] >= 0 || c[1] >= 0 || c[2] >= 0;
    }
};

enum class ConditionOp : uint8_t { Equals, Greater, Less };

struct AnimCondition {
    int parameter = 0;
    ConditionOp op = ConditionOp::Equals;
    float value = 0.0f;  // Equals: 0 or 1 against a bool parameter; Greater/Less: against a float
};

struct AnimTransition {
    int from = -1;  // state index in the layer, -1 from any state
    int to = 0;
    std::vector<AnimCondition> conditions;  // all must hold
    float exitTime = -1.0f;                 // normalised time of `from`, < 0 for none
    float duration = 0.0f;                  // crossfade seconds, 0 cuts
};

struct AnimState {
    std::string name;
    int clip = -1;  // -1: animates nothing
    float speed = 1.0f;
    bool loop = false;
    int timeParameter = -1;  // float parameter that sets the normalised time, -1 none
};

struct AnimLayer {
    std::string name;
    float weight = 1.0f;
    int defaultState = 0;
    std::vector<AnimState> states;  // at least one
    std::vector<AnimTransition> transitions;

    // Index of the state named `name`, -1 if none.
    int FindState(std::string_view name) const;
};

struct ControllerDefinition {
    std::vector<AnimParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimNode> nodes;
    std::vector<AnimChannel> channels;
    std::vector<AnimLayer> layers;  // at least one

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    // Seconds a normalised time of 1 stands for: the clip's length, 1 for a state without clip.
    float StateLength(const AnimState& state) const;
};

}  // namespace host
