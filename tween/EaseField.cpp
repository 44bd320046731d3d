/*
 * Builds the table of easing names and numbers once, on first use, from EaseName, so it follows
 * kEaseCount without a hand-kept list.
 */
#include "tween/EaseField.h"

#include <string>

const host::EnumInfo& host::EnumTraits<host::Ease>::Info() {
    static const host::EnumInfo info = [] {
        host::EnumInfo e;
        e.name = "Ease";
        for (size_t i = 0; i < host::kEaseCount; ++i) {
            const auto ease = static_cast<host::Ease>(i);
            e.values.emplace_back(std::string(host::EaseName(ease)), static_cast<int>(i));
        }
        return e;
    }();
    return info;
}
