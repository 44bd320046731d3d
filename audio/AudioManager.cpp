/*
 * Hands out voices for sound definitions, reusing parked ones before building new ones, and spaces
 * out queued plays. A play takes a voice, configures it and starts it; when the sound ends the
 * voice comes back through Park. The live manager is kept per thread and registers itself on
 * creation, so Instance loads the resource only when no usable one exists. Volume setters write
 * decibels to the engine's mixer and do not touch the voices.
 */
#include "audio/AudioManager.h"

#include <algorithm>

#include "host/Engine.h"
#include "host/ObjectTemplate.h"
#include "host/audio/AudioSystem.h"

namespace audio {

namespace {

constexpr const char* kResourceName = "SYS Audio Manager";

// The live manager; cleared when it is destroyed, so it never outlives its engine.
thread_local host::Ref<AudioManager> g_instance;

}  // namespace

AudioManager* AudioManager::Instance() {
    AudioManager* current = g_instance.Get();
    if (current && !current->Object().IsDestroyPending()) return current;
    host::Engine* engine = host::Engine::Current();
    if (!engine) return nullptr;
    std::shared_ptr<const host::ObjectTemplate> resource = engine->LoadResource(kResourceName);
    if (!resource) return nullptr;
    host::GameObject* object = engine->Instantiate(*resource);
    // Its creation step has stored it already; the component is taken from the new object in
    // case the resource holds it on a child.
    AudioManager* manager = object ? object->GetComponentInChildren<AudioManager>(true) : nullptr;
    if (manager) g_instance = host::Ref<AudioManager>(manager);
    return manager;
}

void AudioManager::OnCreate() {
    g_instance = host::Ref<AudioManager>(this);
    idleAudioUnits_.clear();
}

void AudioManager::OnDestroy() {
    // A newer manager may already have taken the slot, for instance when this one was pending
    // destruction, and must not be cleared by the old one's end.
    if (g_instance.Get() == this) g_instance = host::Ref<AudioManager>();
}

AudioUnit* AudioManager::GetIdleAudioUnit() {
    if (enableRecycle) {
        while (!idleAudioUnits_.empty()) {
            AudioUnit* unit = idleAudioUnits_.front().Get();
            idleAudioUnits_.pop_front();
            // A parked voice may have been destroyed with its area; skip what is gone.
            if (unit && !unit->Object().IsDestroyPending()) {
                // Still marked as parked, the voice would skip its own finishing step and never
                // return to the pool.
                unit->parked_ = false;
                return unit;
            }
        }
    }
    if (!audioUnitTemplate) return nullptr;
    host::GameObject* object = GetEngine().Instantiate(*audioUnitTemplate);
    AudioUnit* unit = object ? object->GetComponent<AudioUnit>() : nullptr;
    if (!unit) {
        // An instance without an AudioUnit is of no use as a voice, so it is removed rather than
        // left in the scene.
        if (object) GetEngine().Destroy(object);
        return nullptr;
    }
    // The voice needs this link to find its pool when it finishes; without a manager it destroys
    // itself.
    unit->manager_ = host::Ref<AudioManager>(this);
    audioUnits_.emplace_back(unit);
    return unit;
}

AudioUnit* AudioManager::Play(const AudioDataPtr& data, host::Vec3 position, float volume) {
    if (!data) return nullptr;
    AudioUnit* unit = GetIdleAudioUnit();
    if (!unit) return nullptr;
    // The order matters: SetAudioData draws the volume that SetVolume multiplies, and starting
    // applies the stored factor again, so both come before SetIsPlaying.
    unit->SetAudioData(data);
    unit->SetVolume(volume);
    unit->SetPosition(position);
    unit->SetIsPlaying(true);
    return unit;
}

AudioUnit* AudioManager::Play(const std::string& name) {
    // A missing catalogue and an unknown name both become a null definition, which the other
    // overload turns into a null voice.
    return Play(category ? (*category)[name] : nullptr, host::Vec3(0.0f), 1.0f);
}

void AudioManager::PlayQueued(host::Vec3 position, const AudioDataPtr& data, float volume) {
    // With a limit of 4, a request that finds 4 waiting is still taken as the fifth, and the next
    // is dropped. The signed comparison lets a negative limit refuse everything.
    if (static_cast<int64_t>(playQueue_.size()) > playQueueMaxLength) return;
    playQueue_.push_back({host::Vec2(position.x, position.y), data, volume});
}

void AudioManager::OnTick() {
    if (playQueue_.empty()) return;
    // Time counts only while something waits, so a first request also waits the gap. With a gap of
    // 0.1 and frames of 0.04 s it plays on the third frame, at 0.12; the timer then restarts from
    // 0, without the extra 0.02.
    playQueueTimer_ += FrameTime().deltaTime;
    if (playQueueTimer_ + host::kTimeEpsilon < playQueueGap) return;
    playQueueTimer_ = 0.0;
    const PlayQueueInfo info = playQueue_.front();
    playQueue_.pop_front();
    Play(info.audioData, host::Vec3(info.pos.x, info.pos.y, 0.0f), info.volume);
}

// Does not check for a voice already in the pool; OnAudioFinishPlaying does that before calling.
void AudioManager::Park(AudioUnit& unit) {
    unit.parked_ = true;
    idleAudioUnits_.emplace_back(&unit);
    if (host::GameObject* area = idleArea.Get()) unit.Object().SetParent(area, true);
}

void AudioManager::SetVolumes(float v, const char* first, const char* second) {
    // 0 gives -70 dB, 0.5 gives -35 and 1 gives 0. Only the decibels are clamped: the setters
    // below store v as passed, so 2 reads back as 2 but sounds like 1.
    const float decibels = -70.0f + 70.0f * std::clamp(v, 0.0f, 1.0f);
    host::Mixer& mixer = host::AudioSystem::For(GetEngine()).GetMixer();
    mixer.SetFloat(first, decibels);
    if (second) mixer.SetFloat(second, decibels);
}

void AudioManager::SetMusicVolume(float v) {
    musicVolume_ = v;
    SetVolumes(v, host::Mixer::kMusicVolume, host::Mixer::kOverlayMusicVolume);
}

void AudioManager::SetSfxVolume(float v) {
    sfxVolume_ = v;
    SetVolumes(v, host::Mixer::kSoundFxVolume, host::Mixer::kUiVolume);
}

void AudioManager::SetEnvVolume(float v) {
    envVolume_ = v;
    SetVolumes(v, host::Mixer::kEnvVolume, nullptr);
}

}  // namespace audio
