/*
 * Gives each haptic kind its two spellings: lower-case words for the trace, and enumerator names
 * with their numbers for reflection.
 */
#include "util/HapticKind.h"

namespace util {

const char* HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection: return "selection";
        case HapticKind::Success: return "success";
        case HapticKind::Warning: return "warning";
        case HapticKind::Failure: return "failure";
        case HapticKind::LightImpact: return "light impact";
        case HapticKind::MediumImpact: return "medium impact";
        case HapticKind::HeavyImpact: return "heavy impact";
        case HapticKind::RigidImpact: return "rigid impact";
        case HapticKind::SoftImpact: return "soft impact";
        case HapticKind::None: return "none";
    }
    // Reached by a number outside the enum, such as 12 cast to HapticKind. With no default case
    // above, compilers can warn when a new kind is left out.
    return "none";
}

}  // namespace util

const host::EnumInfo& host::EnumTraits<util::HapticKind>::Info() {
    // Built once, on the first call. The numbers repeat those of the enum by hand, so a new kind
    // needs an entry here too.
    static const host::EnumInfo info{"HapticKind",
                                     {{"Selection", 0}, {"Success", 1}, {"Warning", 2}, {"Failure", 3},
                                      {"LightImpact", 4}, {"MediumImpact", 5}, {"HeavyImpact", 6},
                                      {"RigidImpact", 7}, {"SoftImpact", 8}, {"None", 9}}};
    return info;
}
