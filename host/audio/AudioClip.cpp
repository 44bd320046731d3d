#include "host/audio/AudioClip.h"

#include <algorithm>

#include "host/AssetDatabase.h"
#include "host/Log.h"
#include "host/audio/Resample.h"

namespace host {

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
    WavInfo info;
    if (!ReadWavInfo(path, info, error)) {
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
    clip->info_.encoding = WavInfo::Encoding::Float32;
    clip->info_.frames = channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
    clip->data_ = std::move(samples);
    clip->dataRate_ = frequency;
    clip->dataLoaded_ = true;
    return clip;
}

float AudioClip::Length() const {
    return info_.sampleRate > 0 ? static_cast<float>(static_cast<double>(info_.frames) / info_.sampleRate) : 0.0f;
}

bool AudioClip::LoadAudioData(int rate) {
    if (dataLoaded_) return true;
    if (path_.empty()) {
        if (error_.empty()) error_ = (AssetPath().empty() ? std::string("AudioClip") : AssetPath()) + ": no sound file";
        return Refuse(error_);
    }
    std::vector<float> samples;
    std::string error;
    if (!ReadWavSamples(path_, info_, samples, error)) return Refuse(error);
    data_ = Resample(samples, info_.channels, info_.sampleRate, rate);
    dataRate_ = rate;
    dataLoaded_ = true;
    return true;
}

}  // namespace host
