/*
 * Offers this component to the audio system as listener when enabled and withdraws it when
 * disabled.
 */
#include "host/audio/AudioListener.h"

#include "host/Engine.h"
#include "host/audio/AudioSystem.h"

namespace host {

void AudioListener::OnEnable() { AudioSystem::For(GetEngine()).SetListener(this); }

void AudioListener::OnDisable() {
    if (AudioSystem* system = AudioSystem::Find(GetEngine())) system->ClearListener(this);
}

}  // namespace host
