#include "audio/AudioCategory.h"

#include "host/Engine.h"
#include "host/Log.h"
#include "host/audio/AudioSystem.h"

namespace audio {

void AudioCategory::OnLoaded() {
    audioDataDictionary_.clear();
    const size_t count = std::min(audioDataDictionaryKeys.size(), audioDataDictionaryValues.size());
    if (audioDataDictionaryKeys.size() != audioDataDictionaryValues.size())
        host::LogLine(AssetPath() + ": " + std::to_string(audioDataDictionaryKeys.size()) + " keys for " +
                      std::to_string(audioDataDictionaryValues.size()) + " definitions; the extra ones are ignored");
    for (size_t i = 0; i < count; ++i)
        if (!audioDataDictionary_.emplace(audioDataDictionaryKeys[i], audioDataDictionaryValues[i]).second)
            host::LogLine(AssetPath() + ": /audioDataDictionaryKeys/" + std::to_string(i) + ": key \"" +
                          audioDataDictionaryKeys[i] + "\" repeated; the first one counts");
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
