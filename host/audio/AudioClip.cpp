#include "host/audio/AudioClip.h"

#include <algorithm>
#include <filesystem>

#include "host/AssetDatabase.h"
#include "host/Engine.h"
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

void AudioClip::OnLoaded() {
    const std::string where = (AssetPath().empty() ? std::string("AudioClip") : AssetPath()) + ": /file: ";
    if (file.empty()) {
        Refuse(where + "no sound file given");
        return;
    }
    namespace fs = std::filesystem;
    const fs::path relative(file);
    bool leaves = relative.is_absolute();
    for (const auto& part : relative)
        if (part == "..") leaves = true;
    // The asset database does not hand its folder to assets; the loading engine's is the same one.
    Engine* engine = Engine::Current();
    const std::string full = engine ? engine->Assets().DisplayPath(file) : std::string();
    if (!leaves && engine) {
        // A link inside the folder may still lead out of it.
        std::error_code rootError, fullError;
        const std::string& rootName = engine->Assets().Root();
        const fs::path root = fs::weakly_canonical(rootName.empty() ? fs::path(".") : fs::path(rootName), rootError);
        const fs::path target = fs::weakly_canonical(fs::path(full), fullError);
        const auto mismatch = std::mismatch(root.begin(), root.end(), target.begin(), target.end()).first;
        leaves = !rootError && !fullError && mismatch != root.end() && !mismatch->empty();
    }
    if (leaves) {
        Refuse(where + "\"" + file + "\" leaves the assets folder");
        return;
    }
    if (!engine) return;
    std::string error;
    if (!Open(full, error)) Refuse(where + error);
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
