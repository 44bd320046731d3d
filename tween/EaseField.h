#pragma once
// Easing fields in scene data: an easing is written by its name ("OutCubic"); its number also loads.

#include "host/Easing.h"
#include "host/Reflection.h"

template <>
struct host::EnumTraits<host::Ease> {
    static const host::EnumInfo& Info();
};
