#pragma once
// A sound clip: a WAV file below the assets folder, as a data asset
// (`{"type": "AudioClip", "file": "sounds/click.wav"}`). Loading the asset reads the header, so
// length and sample count are known at once; the samples are read on request, converted to the
// mixer's rate. A bad file refuses the asset at load, with one error line naming it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/DataAsset.h"
#include "host/audio/WavFile.h"

namespace host {

class AudioClip : public DataAsset {
public:
    // Path of the WAV file below the assets folder; absolute paths and ".." are refused.
    std::string file;

    // Reads the header of `file`; a missing, unreadable or non-WAV file refuses the asset.
    bool OnLoaded(const AssetDatabase& assets, std::string& error) override;

    // Reads the header of the WAV file at `path`; false with one error line (also in Error()).
    bool Open(const std::string& path, std::string& error);
    // A clip made in code from interleaved samples (1 or 2 channels); its data counts as loaded.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<float> samples, int channels, int frequency);

    // Seconds of sound.
    float Length() const;
    // Samples per channel at Frequency().
    int64_t Samples() const { return info_.frames; }
    int Channels() const { return info_.channels; }
    // The file's own sample rate.
    int Frequency() const { return info_.sampleRate; }
    // The first fault met with this clip, or empty.
    const std::string& Error() const { return error_; }

    // Reads the samples converted to `rate` (once; later calls do nothing). False when the clip
    // has no valid file; the first failure is logged.
    bool LoadAudioData(int rate);
    bool IsDataLoaded() const { return dataLoaded_; }
    // Interleaved samples at DataRate(); empty until loaded. Never changes once loaded.
    const std::vector<float>& Data() const { return data_; }
    int DataRate() const { return dataRate_; }
    int64_t DataFrames() const { return info_.channels > 0 ? static_cast<int64_t>(data_.size()) / info_.channels : 0; }

private:
    bool Refuse(std::string error);

    WavInfo info_;
    std::string path_;  // the file on disk, once the header has been read
    std::string error_;
    bool logged_ = false;
    bool dataLoaded_ = false;
    std::vector<float> data_;
    int dataRate_ = 0;
};

}  // namespace host
