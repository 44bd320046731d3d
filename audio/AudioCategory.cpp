/*
 * Builds the name table of a sound catalogue from its two parallel lists, then answers lookups by
 * name or by index. The two routes are independent: names go through the map, indexes through
 * audioDataList. Preloading walks audioDataList alone, so a definition that is only in the name
 * table is not read ahead.
 */
#include "audio/AudioCategory.h"

#include "host/Engine.h"
#include "host/Log.h"
#include "host/audio/AudioSystem.h"

namespace audio {

bool AudioCategory::OnLoaded(const host::AssetDatabase&, std::string& error) {
    // Emptied first, or loading again would report its own earlier keys as repeated.
    audioDataDictionary_.clear();
    if (audioDataDictionaryKeys.size() != audioDataDictionaryValues.size()) {
        error = "/audioDataDictionaryKeys: " + std::to_string(audioDataDictionaryKeys.size()) + " keys for " +
                std::to_string(audioDataDictionaryValues.size()) + " definitions";
        return false;
    }
    // emplace leaves an existing key alone and reports it: keys a, b, a fail at i = 2, with the
    // error path ending in /2.
    for (size_t i = 0; i < audioDataDictionaryKeys.size(); ++i)
        if (!audioDataDictionary_.emplace(audioDataDictionaryKeys[i], audioDataDictionaryValues[i]).second) {
            error = "/audioDataDictionaryKeys/" + std::to_string(i) + ": key \"" + audioDataDictionaryKeys[i] +
                    "\" repeated";
            return false;
        }
    return true;
}

std::shared_ptr<AudioData> AudioCategory::operator[](const std::string& name) const {
    auto it = audioDataDictionary_.find(name);
    return it == audioDataDictionary_.end() ? nullptr : it->second;
}

std::shared_ptr<AudioData> AudioCategory::operator[](int id) const {
    if (id < 0 || id >= static_cast<int>(audioDataList.size())) return nullptr;
    return audioDataList[static_cast<size_t>(id)];
}

void AudioCategory::Load() {
    if (isAudioClipsLoaded_) return;
    host::Engine* engine = host::Engine::Current();
    // The flag stays false without an engine, so a later call can still load the clips.
    if (!engine) return;
    host::AudioSystem& system = host::AudioSystem::For(*engine);
    for (const auto& data : audioDataList) {
        if (!data) continue;
        for (const auto& clip : data->clips)
            if (clip) system.LoadClip(*clip);
    }
    isAudioClipsLoaded_ = true;
}

}  // namespace audio
