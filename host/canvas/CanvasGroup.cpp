/*
 * Works out how opaque an element is by multiplying the group alphas from it up to the top of its
 * hierarchy.
 */
#include "host/canvas/CanvasGroup.h"

#include <algorithm>

namespace host {

float CanvasGroup::AlphaAt(const GameObject& object) {
    float result = 1.0f;
    // Each alpha is clamped before it is multiplied: 0.5 below a group of 1.5 gives 0.5, not 0.75.
    for (const GameObject* o = &object; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()))
                result *= std::clamp(group->alpha, 0.0f, 1.0f);
    return result;
}

}  // namespace host
