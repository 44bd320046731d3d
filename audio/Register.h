#pragma once
// Registers the audio types: the engine's sound types (clip, source, listener) and the sound
// definitions, catalogue, manager and voice.

#include "host/Reflection.h"

namespace audio {

void RegisterAudioTypes(host::TypeRegistry& registry);

}  // namespace audio
