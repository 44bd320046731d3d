#pragma once
// Registers the engine's sound types: the AudioClip data asset and the AudioSource and
// AudioListener components (with the AudioGroup choice).

#include "host/Reflection.h"

namespace host {

void RegisterAudioHostTypes(TypeRegistry& registry);

}  // namespace host
