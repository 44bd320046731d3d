#pragma once
// Haptic pattern kinds. Scene data stores these numbers (`hapticType`), so they never change.

#include "host/Reflection.h"

namespace util {

enum class HapticKind : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

// "selection", "light impact", ... as the trace writes them.
const char* HapticKindName(HapticKind kind);

}  // namespace util

template <>
struct host::EnumTraits<util::HapticKind> {
    static const host::EnumInfo& Info();
};
