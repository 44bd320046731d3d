/*
 * Opens the first SDL haptic device that can rumble and plays timed rumbles on it; until
 * OpenDevice finds one, Play only writes to the trace.
 */
#include "host/services/Haptics.h"

#include <SDL.h>

#include <string>

#include "host/Log.h"
#include "host/Trace.h"

namespace host {

Haptics::~Haptics() {
    if (device_) SDL_HapticClose(static_cast<SDL_Haptic*>(device_));
}

void Haptics::OpenDevice() {
    // Without the haptic subsystem device_ stays null; a second call keeps the device already
    // open.
    if (device_ || SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            device_ = haptic;
            LogLine(std::string("haptics: ") + SDL_HapticName(i));
            return;
        }
        SDL_HapticClose(haptic);
    }
}

void Haptics::Play(std::string_view kindName, float strength, float seconds) {
    Trace& trace = engine_.GetTrace();
    // Traced ahead of the device check, so requests show up on machines without rumble too.
    if (trace.Enabled()) trace.Event("haptic").Field("kind", kindName);
    if (!device_ || strength <= 0.0f) return;
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(device_), strength, static_cast<Uint32>(seconds * 1000));
}

}  // namespace host
