#pragma once
// The mixer's output groups. A sound routed to Master skips the group volumes.

#include "host/Reflection.h"

namespace host {

enum class AudioGroup : int { Master = 0, SoundFX, Music, UI, Env, OverlayMusic };
constexpr int kAudioGroupCount = 6;

}  // namespace host

template <>
struct host::EnumTraits<host::AudioGroup> {
    static const host::EnumInfo& Info();
};
