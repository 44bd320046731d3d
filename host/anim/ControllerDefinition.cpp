/*
 * Looks up states, parameters and layers by name with a linear scan that gives the first match or
 * -1, which the parser uses both to resolve references and to detect duplicates, and gives a
 * state's length in seconds.
 */
#include "host/anim/ControllerDefinition.h"

namespace host {

int AnimLayer::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int ControllerDefinition::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int ControllerDefinition::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float ControllerDefinition::StateLength(const AnimState& state) const {
    return state.clip >= 0 ? clips[static_cast<size_t>(state.clip)].length : 1.0f;
}

}  // namespace host
