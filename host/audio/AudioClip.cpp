/*
 * Loads sound in two steps. Opening a clip reads only its header into info_ and remembers the
 * path; LoadAudioData later reads the file again and either decodes it whole into data_ or keeps
 * its bytes for decoders. OpenStream and RecycleStream then pass those decoders between plays, and
 * work only once a streamed clip's data is loaded.
 */
#include "host/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "host/AssetDatabase.h"
#include "host/Log.h"

namespace host {

// Keeps the newest error but logs just the first, so a clip asked for again and again does not
// flood the log. Returns false so that callers can return its result directly.
bool AudioClip::Refuse(std::string error) {
    error_ = std::move(error);
    if (!logged_) {
        logged_ = true;
        LogLine(error_);
    }
    return false;
}

bool AudioClip::OnLoaded(const AssetDatabase& assets, std::string& error) {
    if (file.empty()) {
        error = "/file: no sound file given";
        return false;
    }
    std::string full, problem;
    if (!assets.ResolveFile(file, full, problem) || !Open(full, problem)) {
        error = "/file: " + problem;
        return false;
    }
    return true;
}

bool AudioClip::Open(const std::string& path, std::string& error) {
    SoundBytes bytes = ReadSoundBytes(path, error);
    SoundInfo info;
    if (!bytes || !ReadSoundInfo(*bytes, path, info, error)) {
        error_ = error;
        return false;
    }
    info_ = info;
    path_ = path;
    return true;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> samples, int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->info_.channels = channels;
    clip->info_.sampleRate = frequency;
    clip->info_.encoding = "32-bit float";
    // Six samples in two channels make three frames; a channel count of zero gives no frames
    // instead of a division by zero.
    clip->info_.frames = channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
    clip->data_ = std::move(samples);
    clip->dataRate_ = frequency;
    clip->dataChannels_ = channels;
    clip->dataFrames_ = clip->info_.frames;
    clip->dataLoaded_ = true;
    return clip;
}

float AudioClip::Length() const {
    return info_.sampleRate > 0 ? static_cast<float>(static_cast<double>(info_.frames) / info_.sampleRate) : 0.0f;
}

// The first successful rate sticks: later calls return early whatever rate they ask for, and a
// clip from FromSamples keeps its own. A failure leaves dataLoaded_ false, so the next call tries
// again.
bool AudioClip::LoadAudioData(int rate) {
    if (dataLoaded_) return true;
    if (path_.empty()) {
        if (error_.empty()) error_ = (AssetPath().empty() ? std::string("AudioClip") : AssetPath()) + ": no sound file";
        return Refuse(error_);
    }
    std::string error;
    SoundBytes bytes = ReadSoundBytes(path_, error);
    if (!bytes) return Refuse(error);
    if (IsStreamed()) {
        // Opening one decoder checks the whole header chain now rather than at the first play.
        std::unique_ptr<SoundDecoder> decoder = SoundDecoder::Open(bytes, path_, rate, error);
        if (!decoder) return Refuse(error);
        bytes_ = std::move(bytes);
        dataChannels_ = decoder->OutChannels();
        dataFrames_ = decoder->OutFrames();
    } else {
        if (!DecodeSound(bytes, path_, rate, data_, dataChannels_, error)) return Refuse(error);
        dataFrames_ = static_cast<int64_t>(data_.size()) / dataChannels_;
    }
    dataRate_ = rate;
    dataLoaded_ = true;
    return true;
}

std::unique_ptr<SoundDecoder> AudioClip::OpenStream(int64_t fromFrame) {
    if (!dataLoaded_ || !bytes_) return nullptr;
    std::unique_ptr<SoundDecoder> decoder;
    if (!spareStreams_.empty()) {
        decoder = std::move(spareStreams_.back());
        spareStreams_.pop_back();
    } else {
        std::string error;
        decoder = SoundDecoder::Open(bytes_, path_, dataRate_, error);
        if (!decoder) {
            Refuse(error);
            return nullptr;
        }
    }
    // A decoder that fails to seek is dropped here and not put back among the spares.
    if (!decoder->Seek(fromFrame)) return nullptr;
    return decoder;
}

void AudioClip::RecycleStream(std::unique_ptr<SoundDecoder> decoder) {
    if (decoder && decoder->Error().empty() && spareStreams_.size() < kMaxSpareStreams)
        spareStreams_.push_back(std::move(decoder));
}

}  // namespace host
