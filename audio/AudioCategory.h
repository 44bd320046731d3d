#pragma once
// A catalogue of sound definitions: by index (audioDataList), by name (a table authored on its
// own, as two parallel lists of keys and definitions), and two marker sounds held for callers.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioData.h"
#include "host/DataAsset.h"

namespace audio {

class AudioCategory : public host::DataAsset {
public:
    std::shared_ptr<AudioData> hitMarker;
    std::shared_ptr<AudioData> killMarker;
    std::vector<std::shared_ptr<AudioData>> audioDataList;
    // The name table as authored: key i names definition i.
    std::vector<std::string> audioDataDictionaryKeys;
    std::vector<std::shared_ptr<AudioData>> audioDataDictionaryValues;

    // Builds the name table; a count mismatch or a repeated key refuses the catalogue.
    bool OnLoaded(const host::AssetDatabase& assets, std::string& error) override;

    // The definition stored under exactly `name`, or null.
    std::shared_ptr<AudioData> operator[](const std::string& name) const;
    // Entry `id` of audioDataList, or null outside 0..count-1.
    std::shared_ptr<AudioData> operator[](int id) const;
    const std::map<std::string, std::shared_ptr<AudioData>>& AudioDataDictionary() const { return audioDataDictionary_; }

    // Reads the samples of every clip of every definition in audioDataList, once.
    void Load();
    bool IsAudioClipsLoaded() const { return isAudioClipsLoaded_; }

private:
    std::map<std::string, std::shared_ptr<AudioData>> audioDataDictionary_;
    bool isAudioClipsLoaded_ = false;
};

}  // namespace audio
