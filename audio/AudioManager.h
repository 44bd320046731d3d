#pragma once
// Plays sound definitions on pooled voices. One manager per scene: the first use creates it from
// the resource "SYS Audio Manager", and a scene load takes it away with its voices.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioCategory.h"
#include "audio/AudioData.h"
#include "audio/AudioUnit.h"
#include "host/Component.h"
#include "host/Refs.h"
#include "host/audio/AudioGroup.h"

namespace audio {

class AudioManager : public host::Component {
public:
    static constexpr float AUDIO_RANGE_MAX = 40.0f;
    static constexpr float AUDIO_RANGE_MAX_SQUARE = 1600.0f;

    struct PlayQueueInfo {
        host::Vec2 pos{0.0f};  // x and y of the requested position
        AudioDataPtr audioData;
        float volume = 1.0f;
    };

    host::AssetRef<AudioCategory> category;
    bool enableRecycle = true;
    host::ObjectRef playingArea;
    host::ObjectRef idleArea;
    host::AudioGroup soundFxMixerGroup = host::AudioGroup::SoundFX;
    host::AudioGroup uiMixerGroup = host::AudioGroup::UI;
    host::AudioGroup bgmMixerGroup = host::AudioGroup::Music;
    host::AudioGroup overlayBgmMixerGroup = host::AudioGroup::OverlayMusic;
    host::AudioGroup envMixerGroup = host::AudioGroup::Env;
    host::TemplateRef audioUnitTemplate;
    float playQueueGap = 0.1f;
    int playQueueMaxLength = 4;

    // The running engine's manager, created from "SYS Audio Manager" when there is none (or it
    // was destroyed); null when the resource cannot be loaded.
    static AudioManager* Instance();

    // Plays `data` at `position` with the volume factor; the voice, or null for no definition.
    AudioUnit* Play(const AudioDataPtr& data, host::Vec3 position, float volume);
    AudioUnit* Play(const AudioDataPtr& data, float volume) { return Play(data, host::Vec3(0.0f), volume); }
    AudioUnit* Play(const AudioDataPtr& data) { return Play(data, host::Vec3(0.0f), 1.0f); }
    // Plays the catalogue's definition of that name at the origin; null when it has none.
    AudioUnit* Play(const std::string& name);
    // Queues a play (at most playQueueMaxLength + 1 wait; more are dropped), played one per
    // playQueueGap seconds at (x, y, 0).
    void PlayQueued(host::Vec3 position, const AudioDataPtr& data, float volume);

    float MusicVolume() const { return musicVolume_; }
    // Stores v and sets "Music Volume" and "Overlay Music Volume" to -70 + 70 x clamp01(v) dB.
    void SetMusicVolume(float v);
    float SfxVolume() const { return sfxVolume_; }
    // As SetMusicVolume, for "Sound FX Volume" and "UI Volume".
    void SetSfxVolume(float v);
    float EnvVolume() const { return envVolume_; }
    // As SetMusicVolume, for "Env Volume".
    void SetEnvVolume(float v);

    // 1, 2, 3, ... on successive reads.
    int NextAudioID() { return ++audioID_; }
    // The oldest parked voice, else a new one from audioUnitTemplate (null without a usable one).
    AudioUnit* GetIdleAudioUnit();

    const std::vector<host::Ref<AudioUnit>>& AudioUnits() const { return audioUnits_; }
    size_t IdleCount() const { return idleAudioUnits_.size(); }
    size_t PlayQueueLength() const { return playQueue_.size(); }

protected:
    void OnCreate() override;
    void OnTick() override;
    void OnDestroy() override;

private:
    friend class AudioUnit;

    void Park(AudioUnit& unit);
    void SetVolumes(float v, const char* first, const char* second);

    std::vector<host::Ref<AudioUnit>> audioUnits_;
    std::deque<host::Ref<AudioUnit>> idleAudioUnits_;
    std::deque<PlayQueueInfo> playQueue_;
    double playQueueTimer_ = 0.0;
    float musicVolume_ = 1.0f;
    float sfxVolume_ = 1.0f;
    float envVolume_ = 1.0f;
    int audioID_ = 0;
};

}  // namespace audio
