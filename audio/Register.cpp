/*
 * Describes the audio classes to the host's type registry, so that code holding only a type name
 * and a member name can reach them. Each class is added under a string name, and its members are
 * chained onto that entry as pointers to members. Field exposes a data member directly, Property
 * routes access through a getter and setter pair, and Op exposes a method to be called. The
 * strings are separate from the C++ identifiers, so renaming a member leaves its registered name
 * as it was.
 */
#include "audio/Register.h"

#include "audio/AudioCategory.h"
#include "audio/AudioData.h"
#include "audio/AudioManager.h"
#include "audio/AudioUnit.h"
#include "host/audio/AudioTypes.h"

namespace audio {

void RegisterAudioTypes(host::TypeRegistry& registry) {
    // Runs ahead of the Add calls, so the host's sound types are already registered when the
    // classes below are added.
    host::RegisterAudioHostTypes(registry);
    // These are bound as bare data members, so a write by name runs no code of the class; a value
    // that needs clamping or a side effect has to be a Property instead.
    registry.Add<AudioData>("AudioData")
        .Field("clips", &AudioData::clips)
        .Field("volume", &AudioData::volume)
        .Field("volumeVariant", &AudioData::volumeVariant)
        .Field("pitch", &AudioData::pitch)
        .Field("pitchVariant", &AudioData::pitchVariant)
        .Field("mixerGroup", &AudioData::mixerGroup)
        .Field("loop", &AudioData::loop)
        .Field("randomStartPos", &AudioData::randomStartPos)
        .Field("delay", &AudioData::delay)
        .Field("fade", &AudioData::fade)
        .Field("spatialBlend", &AudioData::spatialBlend);
    // Keys and values are registered as two independent members, and nothing here ties their
    // lengths or order together.
    registry.Add<AudioCategory>("AudioCategory")
        .Field("hitMarker", &AudioCategory::hitMarker)
        .Field("killMarker", &AudioCategory::killMarker)
        .Field("audioDataList", &AudioCategory::audioDataList)
        .Field("audioDataDictionaryKeys", &AudioCategory::audioDataDictionaryKeys)
        .Field("audioDataDictionaryValues", &AudioCategory::audioDataDictionaryValues);
    // Setting a volume by name calls its setter, whereas the mixer groups are plain members. There
    // are five groups but three volumes, so the UI and overlay groups have no volume property of
    // their own here.
    registry.Add<AudioManager>("AudioManager")
        .Field("category", &AudioManager::category)
        .Field("enableRecycle", &AudioManager::enableRecycle)
        .Field("playingArea", &AudioManager::playingArea)
        .Field("idleArea", &AudioManager::idleArea)
        .Field("soundFxMixerGroup", &AudioManager::soundFxMixerGroup)
        .Field("uiMixerGroup", &AudioManager::uiMixerGroup)
        .Field("bgmMixerGroup", &AudioManager::bgmMixerGroup)
        .Field("overlayBgmMixerGroup", &AudioManager::overlayBgmMixerGroup)
        .Field("envMixerGroup", &AudioManager::envMixerGroup)
        .Field("audioUnitTemplate", &AudioManager::audioUnitTemplate)
        .Field("playQueueGap", &AudioManager::playQueueGap)
        .Field("playQueueMaxLength", &AudioManager::playQueueMaxLength)
        .Property("MusicVolume", &AudioManager::MusicVolume, &AudioManager::SetMusicVolume)
        .Property("SfxVolume", &AudioManager::SfxVolume, &AudioManager::SetSfxVolume)
        .Property("EnvVolume", &AudioManager::EnvVolume, &AudioManager::SetEnvVolume)
        .Op("NextAudioID", &AudioManager::NextAudioID);
    // Writing IsPlaying by name goes through SetIsPlaying, a separate route from invoking the Play
    // or Stop operations; id has no accessor and is reached directly.
    registry.Add<AudioUnit>("AudioUnit")
        .Field("id", &AudioUnit::id)
        .Property("Volume", &AudioUnit::Volume, &AudioUnit::SetVolume)
        .Property("Pitch", &AudioUnit::Pitch, &AudioUnit::SetPitch)
        .Property("IsPlaying", &AudioUnit::IsPlaying, &AudioUnit::SetIsPlaying)
        .Op("Play", &AudioUnit::Play)
        .Op("Stop", &AudioUnit::Stop)
        .Op("OnAudioFinishPlaying", &AudioUnit::OnAudioFinishPlaying);
}

}  // namespace audio
