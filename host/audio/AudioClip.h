#pragma once
// A sound clip: a WAV or Ogg Vorbis file below the assets folder, as a data asset
// (`{"type": "AudioClip", "file": "sounds/click.wav"}`). Loading the asset reads the header, so
// length and sample count are known at once. A short clip's samples are decoded whole on request,
// converted to the mixer's rate; a long one (or one marked `streaming`) is decoded in small blocks
// as it plays, so its memory does not grow with its length. A bad file refuses the asset at load,
// with one error line naming it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/DataAsset.h"
#include "host/audio/SoundFile.h"

namespace host {

class AudioClip : public DataAsset {
public:
    // Clips longer than this stream whatever `streaming` says.
    static constexpr float kStreamSeconds = 10.0f;

    // Path of the sound file below the assets folder; absolute paths and ".." are refused.
    std::string file;
    // Decoded as it plays rather than whole at load.
    bool streaming = false;

    // Reads the header of `file`; a missing, unreadable or unsupported file refuses the asset.
    bool OnLoaded(const AssetDatabase& assets, std::string& error) override;

    // Reads the header of the sound file at `path`; false with one error line (also in Error()).
    bool Open(const std::string& path, std::string& error);
    // A clip made in code from interleaved samples (1 or 2 channels); its data counts as loaded.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<float> samples, int channels, int frequency);

    // Seconds of sound.
    float Length() const;
    // Samples per channel at Frequency().
    int64_t Samples() const { return info_.frames; }
    // The file's channels (the mixer hears more than two as stereo).
    int Channels() const { return info_.channels; }
    // The file's own sample rate.
    int Frequency() const { return info_.sampleRate; }
    // The first fault met with this clip, or empty.
    const std::string& Error() const { return error_; }
    bool IsStreamed() const { return !path_.empty() && (streaming || Length() > kStreamSeconds); }

    // Makes the clip ready to play at `rate` (once; later calls do nothing): decodes a short clip
    // whole, reads a streamed one's file for its decoders. False when the clip has no valid file;
    // the first failure is logged.
    bool LoadAudioData(int rate);
    bool IsDataLoaded() const { return dataLoaded_; }
    // Interleaved samples at DataRate(), DataChannels() per frame; empty until loaded and for a
    // streamed clip. Never changes once loaded.
    const std::vector<float>& Data() const { return data_; }
    int DataRate() const { return dataRate_; }
    int DataChannels() const { return dataChannels_; }
    // Frames at DataRate(), streamed or not.
    int64_t DataFrames() const { return dataFrames_; }
    // A decoder for one play of a streamed clip, sought to file frame `fromFrame`: one an ended
    // play handed back if there is one, since opening parses the file's whole header chain again.
    // Null on a fault: a failed open is logged once, a failed seek is the caller's to report.
    std::unique_ptr<SoundDecoder> OpenStream(int64_t fromFrame);
    // Keeps the decoder of an ended play (unless it met a fault) for the next OpenStream.
    void RecycleStream(std::unique_ptr<SoundDecoder> decoder);

private:
    bool Refuse(std::string error);

    SoundInfo info_;
    std::string path_;  // the file on disk, once the header has been read
    std::string error_;
    bool logged_ = false;
    bool dataLoaded_ = false;
    std::vector<float> data_;
    SoundBytes bytes_;  // a streamed clip's file
    // Decoders of ended plays; a few cover the plays that overlap, more would only hold memory.
    static constexpr size_t kMaxSpareStreams = 4;
    std::vector<std::unique_ptr<SoundDecoder>> spareStreams_;
    int dataRate_ = 0;
    int dataChannels_ = 0;
    int64_t dataFrames_ = 0;
};

}  // namespace host
