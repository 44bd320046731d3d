#pragma once
// A sound definition: the clips one of which plays, and how loud, how high, on which mixer group,
// after what delay and with what fades, each with its random spread. Every play draws afresh.

#include <memory>
#include <string>
#include <vector>

#include "host/DataAsset.h"
#include "host/MathTypes.h"
#include "host/Refs.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioGroup.h"

namespace audio {

class AudioUnit;

class AudioData : public host::DataAsset, public std::enable_shared_from_this<AudioData> {
public:
    // The five output channels of the mixer (for callers; routing goes by `mixerGroup`).
    enum class MixerGroup : int32_t { SoundFX = 0, Music = 1, UI = 2, Env = 3, OverlayMusic = 4 };

    std::vector<host::AssetRef<host::AudioClip>> clips;
    float volume = 1.0f;
    float volumeVariant = 0.0f;
    float pitch = 1.0f;
    float pitchVariant = 0.0f;
    host::AudioGroup mixerGroup = host::AudioGroup::Master;
    bool loop = false;
    bool randomStartPos = false;
    host::Vec2 delay{0.0f, 0.0f};  // x lower, y upper bound of the start delay, seconds
    host::Vec2 fade{0.0f, 0.0f};   // x fade-in, y fade-out seconds; 0 is none
    float spatialBlend = 1.0f;

    // A uniformly drawn clip; null when there are none.
    host::AssetRef<host::AudioClip> Clip() const;
    // volume +- volumeVariant, clamped to 0..1.
    float Volume() const;
    // pitch +- pitchVariant, unclamped.
    float Pitch() const;
    // Uniform between delay.x and delay.y.
    float Delay() const;

    // Plays through the audio manager at the origin, at `position`, with a volume factor; the voice
    // or null. The voice is this sound's only until it finishes.
    AudioUnit* Play();
    AudioUnit* Play(host::Vec3 position);
    AudioUnit* Play(host::Vec3 position, float volumeFactor);

    // The file name without folder and extension ("click" for data/audio/click.json).
    std::string Name() const;
};

}  // namespace audio
