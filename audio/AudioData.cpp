/*
 * Makes the random draws for a sound definition and passes its plays on to the audio manager. The
 * draws share the running engine's generator; without an engine each falls back to a fixed value,
 * so the getters work there too.
 */
#include "audio/AudioData.h"

#include <algorithm>
#include <filesystem>

#include "audio/AudioManager.h"
#include "host/Engine.h"
#include "host/Random.h"

namespace audio {

namespace {

// Data assets have no engine of their own; draws use the running one's shared generator.
host::Random* Rng() {
    host::Engine* engine = host::Engine::Current();
    return engine ? &engine->Rand() : nullptr;
}

// A centre of 0.9 with a half width of 0.3 gives values from 0.6 to 1.2; Volume then cuts that to
// 1, while Pitch keeps it.
float Spread(float centre, float halfWidth) {
    host::Random* rng = Rng();
    return rng ? centre + rng->Range(-halfWidth, halfWidth) : centre;
}

}  // namespace

host::AssetRef<host::AudioClip> AudioData::Clip() const {
    if (clips.empty()) return nullptr;
    host::Random* rng = Rng();
    const int k = rng ? rng->Range(0, static_cast<int>(clips.size())) : 0;
    return clips[static_cast<size_t>(k)];
}

float AudioData::Volume() const { return std::clamp(Spread(volume, volumeVariant), 0.0f, 1.0f); }

float AudioData::Pitch() const { return Spread(pitch, pitchVariant); }

float AudioData::Delay() const {
    host::Random* rng = Rng();
    // Without a generator the smaller bound is used, whichever of the two it was written in.
    return rng ? rng->Range(delay.x, delay.y) : std::min(delay.x, delay.y);
}

AudioUnit* AudioData::Play() { return Play(host::Vec3(0.0f), 1.0f); }

AudioUnit* AudioData::Play(host::Vec3 position) { return Play(position, 1.0f); }

AudioUnit* AudioData::Play(host::Vec3 position, float volumeFactor) {
    AudioManager* manager = AudioManager::Instance();
    if (!manager) return nullptr;
    // A definition not owned by a shared_ptr yields null here instead of throwing, and the manager
    // answers null with a null voice.
    return manager->Play(weak_from_this().lock(), position, volumeFactor);
}

std::string AudioData::Name() const { return std::filesystem::path(AssetPath()).stem().string(); }

}  // namespace audio
