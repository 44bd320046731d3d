/*
 * Describes the sound types to the reflection registry by pairing text names with member pointers,
 * and gives the group enum its table of names and numbers.
 */
#include "host/audio/AudioTypes.h"

#include "host/audio/AudioClip.h"
#include "host/audio/AudioGroup.h"
#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"

const host::EnumInfo& host::EnumTraits<host::AudioGroup>::Info() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid. The numbers must match the AudioGroup enumerators, which the mixer casts to array
    // indexes.
    static const EnumInfo info{"AudioGroup",
                               {{"Master", 0}, {"SoundFX", 1}, {"Music", 2}, {"UI", 3}, {"Env", 4}, {"OverlayMusic", 5}}};
    return info;
}

namespace host {

void RegisterAudioHostTypes(TypeRegistry& registry) {
    registry.Add<AudioClip>("AudioClip").Field("file", &AudioClip::file).Field("streaming", &AudioClip::streaming);
    // Volume and pitch appear twice, with names differing only in case: "volume" binds the data
    // member itself, "Volume" goes through Volume and SetVolume.
    registry.Add<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Op("Play", &AudioSource::Play)
        .Op("PlayDelayed", &AudioSource::PlayDelayed)
        .Op("Stop", &AudioSource::Stop)
        .Op("IsPlaying", &AudioSource::IsPlaying)
        .Property("Time", &AudioSource::Time, &AudioSource::SetTime)
        .Property("TimeSamples", &AudioSource::TimeSamples, &AudioSource::SetTimeSamples)
        .Property("Volume", &AudioSource::Volume, &AudioSource::SetVolume)
        .Property("Pitch", &AudioSource::Pitch, &AudioSource::SetPitch);
    registry.Add<AudioListener>("AudioListener");
}

}  // namespace host
