#pragma once
// Scripted players for the level scenes: they look at the items on the track and touch the screen
// as a person would, in every frame's input phase.

#include <functional>

#include "host/Engine.h"

namespace gametest {

// Taps only when a wanted item is about to pass between the mouths and no unwanted one is close.
// `leadLow`..`leadHigh`: how far above the mouths the wanted item is when the tap goes in.
std::function<void(host::Engine&)> GoodPlayer(float leadLow = 0.2f, float leadHigh = 0.3f);
// Taps only when an unwanted item is about to pass between the mouths.
std::function<void(host::Engine&)> SpoilerPlayer();
// Taps every `every` seconds whatever is on the track.
std::function<void(host::Engine&)> CarelessPlayer(float every = 0.9f);

}  // namespace gametest
