/*
 * Connects audio sources to the mixer's voices and keeps their sample data alive while the mixer
 * may read it. Start gives a source a voice and fills its controls; each late update refreshes
 * those controls, tops up the streams, publishes everything with Exchange and then frees voices
 * whose sound has ended. With a device open, SDL's callback does the rendering; without one,
 * LateUpdate renders by elapsed time with no output. While no mix output is wanted, streams only
 * count frames, and DecodeCountedStreams turns them into decoding ones when that changes.
 */
#include "host/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"

namespace host {

namespace {

constexpr float kMaxPitch = 3.0f;

// SDL gives the buffer's size in bytes, while Render wants stereo frames of two floats, 8 bytes
// each: 4096 bytes are 512 frames.
void DeviceCallback(void* user, Uint8* stream, int bytes) {
    static_cast<Mixer*>(user)->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// The voices' owners and the listener are held by the ids of the components they came from, and
// an id never names another component: no cast needs checking.
template <typename T>
T* Held(const Engine& engine, ComponentId id) {
    return static_cast<T*>(engine.Find(id));
}

}  // namespace

AudioSystem& AudioSystem::For(Engine& engine) { return engine.Service<AudioSystem>(); }

AudioSystem* AudioSystem::Find(const Engine& engine) { return engine.FindService<AudioSystem>(); }

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), mixer_(kSampleRate), owners_(Mixer::kMaxVoices), flatInputs_(Mixer::kMaxVoices),
      streams_(Mixer::kMaxVoices) {
    engine.AddHook(FramePhase::LateUpdate, [this] { LateUpdate(); });
}

// The device's callback holds a pointer to mixer_, so the device is closed here, before the
// members are destroyed.
AudioSystem::~AudioSystem() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// On failure device_ stays zero, so LateUpdate goes on advancing the mixer by itself and sounds
// still play out and end. Each failure after the subsystem has started also shuts it down again,
// to keep SDL's count balanced.
bool AudioSystem::OpenDevice() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogLine(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = &DeviceCallback;
    want.userdata = &mixer_;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        LogLine(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens a device paused. The streams are swapped while the callback is not yet running,
    // and only then is the device let go.
    DecodeCountedStreams();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioSystem::EnableMixOutput() {
    if (MixOutputEnabled()) return;
    // Must be set before the streams are reopened, as OpenStream asks MixOutputEnabled() whether a
    // new buffer decodes or counts.
    mixOutput_ = true;
    DecodeCountedStreams();
}

bool AudioSystem::LoadClip(AudioClip& clip) { return clip.LoadAudioData(mixer_.SampleRate()); }

void AudioSystem::SetListener(const AudioListener* listener) {
    if (listener) listener_ = listener->Id();
}

// Only the current listener can clear itself: if B was enabled after A, disabling A leaves B in
// place.
void AudioSystem::ClearListener(const AudioListener* listener) {
    if (listener && listener_ == listener->Id()) listener_ = {};
}

// Starts or restarts a source and returns its new playing state. A clip without sound stops
// whatever the source was playing. A restart keeps the voice it already owns, so it cannot fail
// for want of a free one.
bool AudioSystem::Start(AudioSource& source, double delaySeconds) {
    const std::shared_ptr<AudioClip>& clip = source.clip;
    if (!clip || !LoadClip(*clip) || clip->DataFrames() == 0) {
        Stop(source);
        return false;
    }
    if (source.voice_ < 0) {
        const int voice = mixer_.AcquireVoice();
        if (voice < 0) {
            if (!warnedBusy_) {
                warnedBusy_ = true;
                LogLine("audio: more than " + std::to_string(Mixer::kMaxVoices) +
                        " sounds at once; the newest are not played");
            }
            return false;
        }
        owners_[static_cast<size_t>(voice)] = source.Id();
        // One past the highest owned voice, which bounds the loops in LateUpdate; it shrinks there
        // as the top voices become free.
        voiceEnd_ = std::max(voiceEnd_, voice + 1);
        source.voice_ = voice;
    }
    // The previous play's stream is set aside, not destroyed, because the mixer may still be
    // reading its buffer.
    Retire(source.voice_);
    VoiceControl& c = mixer_.Control(source.voice_);
    if (clip->IsStreamed()) {
        std::unique_ptr<Stream> stream =
            OpenStream(clip, static_cast<int64_t>(source.startSample_), source.loop);
        if (!stream) {
            Stop(source);
            return false;
        }
        c.data = nullptr;
        c.stream = stream->buffer.get();
        streams_[static_cast<size_t>(source.voice_)] = std::move(stream);
    } else {
        // The voice gets a bare pointer into the clip's samples, so the clip is held in retained_
        // to keep them valid; the set keeps a clip played many times from being listed more than
        // once.
        if (retainedSet_.insert(clip.get()).second) retained_.push_back(clip);
        c.data = clip->Data().data();
        c.stream = nullptr;
    }
    // A new serial marks a new play, so a status reported for the sound before it on this voice is
    // not taken for this one.
    ++c.serial;
    c.active = true;
    c.frames = clip->DataFrames();
    c.channels = clip->DataChannels();
    // From the clip's own rate to the data's: sample 22050 of a 44100 Hz clip loaded at 48000 Hz
    // is frame 24000.
    c.start = source.startSample_ * clip->DataRate() / clip->Frequency();
    // Played backwards from the top, a clip starts at its end.
    if (source.pitch < 0.0f && source.startSample_ <= 0.0 && !c.stream)
        c.start = static_cast<double>(c.frames) - 1e-6;
    // Seconds to mixer frames: half a second at 48000 Hz is 24000.
    c.delay = static_cast<int64_t>(std::llround(delaySeconds * mixer_.SampleRate()));
    source.serial_ = c.serial;
    source.playingClip_ = clip;
    UpdateVoice(source.voice_, source);
    return true;
}

std::unique_ptr<AudioSystem::Stream> AudioSystem::OpenStream(std::shared_ptr<AudioClip> clip, int64_t fromFrame,
                                                             bool loop) {
    // Counting still opens and seeks the decoder, so a clip that cannot play fails either way.
    std::unique_ptr<SoundDecoder> decoder = clip->OpenStream(fromFrame);
    if (!decoder) return nullptr;
    auto stream = std::make_unique<Stream>();
    stream->buffer = std::make_unique<StreamBuffer>(clip->DataChannels(), kStreamAheadFrames, !MixOutputEnabled());
    stream->clip = std::move(clip);
    stream->decoder = std::move(decoder);
    stream->loop = loop;
    stream->fromFrame = fromFrame;
    // Filled before the mixer is given the buffer, so the first render finds frames waiting.
    Fill(*stream);
    return stream;
}

// Says how many of the next `want` frames a decoder would deliver, without decoding. For a
// 1000-frame file at 24000 Hz, started at frame 400 with output at 48000 Hz, the first pass ends
// at 600 * 2 = 1200 output frames. With 1000 already counted and 500 wanted, the result is 200.
int64_t AudioSystem::CountFrames(const Stream& stream, int64_t want) {
    if (stream.loop) return want;
    // The decoder ends after the pass it is in: the rest of the file once, or whole files after
    // loops. Its end is the count of file frames fed, converted as SoundDecoder rounds it.
    const SoundInfo& info = stream.decoder->Info();
    const int outRate = stream.decoder->OutRate();
    const int64_t first = info.frames - std::clamp<int64_t>(stream.fromFrame, 0, info.frames);
    auto end = [&](int64_t passes) {
        return std::llround(static_cast<double>(first + passes * info.frames) * outRate / info.sampleRate);
    };
    int64_t passes = 0;
    // More counted than the first pass holds means the stream has looped and looping was switched
    // off since. In a 1000-frame file at half the output rate, started at 400, 2000 counted frames
    // are 1000 file frames: 600 from the first pass and 400 of the next, so passes is 1 and the
    // end is at 3200.
    if (end(0) < stream.counted && info.frames > 0) {
        const double fed = static_cast<double>(stream.counted) * info.sampleRate / outRate;
        // An estimate only: end() rounds, so the two loops below move it to the smallest pass
        // count whose end is not before the frames already counted.
        passes = std::max<int64_t>(0, static_cast<int64_t>(std::ceil((fed - static_cast<double>(first)) /
                                                                     static_cast<double>(info.frames))));
        while (passes > 0 && end(passes - 1) >= stream.counted) --passes;
        while (end(passes) < stream.counted) ++passes;
    }
    return std::clamp<int64_t>(end(passes) - stream.counted, 0, want);
}

// Tops the buffer up until it has no space left. Once a buffer is finished nothing more is added,
// even if the source's loop is switched on afterwards.
void AudioSystem::Fill(Stream& stream) {
    StreamBuffer& buffer = *stream.buffer;
    if (buffer.IsFinished()) return;
    const int channels = buffer.Channels();
    for (int64_t space = buffer.Space(); space > 0; space = buffer.Space()) {
        // The same blocks either way, so a counting stream runs dry and finishes when a decoding
        // one would.
        const int want = static_cast<int>(std::min<int64_t>(space, 4096));
        int got = 0;
        if (buffer.Counting()) {
            got = static_cast<int>(CountFrames(stream, want));
            buffer.Skip(got);
            stream.counted += got;
        } else {
            // One scratch buffer serves every stream, as its contents are copied out by the Write
            // below before the next read.
            decodeScratch_.resize(static_cast<size_t>(want) * static_cast<size_t>(channels));
            got = stream.decoder->Read(decodeScratch_.data(), want, stream.loop);
            buffer.Write(decodeScratch_.data(), got);
        }
        // A short block means the sound has ended or the decoder has failed; both finish the
        // buffer, but only a failure leaves an error to log.
        if (got < want) {
            if (!stream.decoder->Error().empty()) LogLine(stream.decoder->Error());
            buffer.Finish();
            return;
        }
    }
}

// Replaces each counting stream by a decoding one at the place the mixer has reached. The voice's
// serial and other controls stay as they are, so to its source it is still the same play.
void AudioSystem::DecodeCountedStreams() {
    for (int v = 0; v < Mixer::kMaxVoices; ++v) {
        Stream* counting = streams_[static_cast<size_t>(v)].get();
        if (!counting || !counting->buffer->Counting()) continue;
        // Where the mixer has read to, in file frames (the mixing side is idle: no device yet).
        const SoundInfo& info = counting->decoder->Info();
        // Frames counted but still waiting in the buffer have not been heard, so they are taken
        // off. If 24000 have been read at 48000 Hz, a 44100 Hz file stands 22050 frames past its
        // start point.
        const int64_t read = counting->counted - counting->buffer->Available();
        int64_t at = counting->fromFrame + std::llround(static_cast<double>(read) * info.sampleRate /
                                                        counting->decoder->OutRate());
        // A loop wraps round, so position 2300 in a 1000-frame file becomes 300; without looping
        // the position stops at the end.
        if (at >= info.frames) at = counting->loop && info.frames > 0 ? at % info.frames : info.frames;
        std::unique_ptr<Stream> decoding = OpenStream(counting->clip, at, counting->loop);
        // A decoder that cannot seek there leaves the voice counting, silent.
        if (!decoding) continue;
        // Retired only once its replacement has opened, so a failure leaves the old stream whole.
        Retire(v);
        mixer_.Control(v).stream = decoding->buffer.get();
        streams_[static_cast<size_t>(v)] = std::move(decoding);
    }
}

size_t AudioSystem::StreamsHeld() const {
    return retired_.size() + static_cast<size_t>(std::count_if(streams_.begin(), streams_.end(),
                                                               [](const auto& s) { return s != nullptr; }));
}

// The decoder can go back to the clip at once, since the mixer is only given the buffer; the
// buffer waits in retired_ until FreeRetired lets it go.
void AudioSystem::Retire(int voice) {
    std::unique_ptr<Stream>& stream = streams_[static_cast<size_t>(voice)];
    if (!stream) return;
    stream->clip->RecycleStream(std::move(stream->decoder));
    retired_.push_back({std::move(stream), 0});
}

// Zero means not yet stamped. A stream first met when 7 renders have been seen is stamped 9 and
// freed once the count reaches 9. Stamping must follow the Exchange that takes the stream from the
// mixer; otherwise the count could run out while the mixer still had the old pointer.
void AudioSystem::FreeRetired() {
    const uint64_t seen = mixer_.RendersSeen();
    for (Retired& r : retired_)
        if (r.freeAt == 0) r.freeAt = seen + 2;
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(), [seen](const Retired& r) { return seen >= r.freeAt; }),
                   retired_.end());
}

// Frees the voice but leaves playing_ and startSample_ to the callers, as Start uses this too when
// a clip cannot be played.
void AudioSystem::Stop(AudioSource& source) {
    if (source.voice_ < 0) return;
    Retire(source.voice_);
    mixer_.ReleaseVoice(source.voice_);
    owners_[static_cast<size_t>(source.voice_)] = {};
    source.voice_ = -1;
}

void AudioSystem::UpdateVoice(int voice, const AudioSource& source) {
    VoiceControl& c = mixer_.Control(voice);
    const AudioClip* clip = source.playingClip_.get();
    // Only this writes these controls, and of a flat source they depend on nothing but these.
    FlatInputs& last = flatInputs_[static_cast<size_t>(voice)];
    // Written as a negation so that a NaN blend also counts as flat.
    if (!(source.spatialBlend > 0.0f)) {
        const FlatInputs now{clip ? clip->DataRate() : -1, source.pitch, source.volume, source.spatialBlend,
                             source.loop ? 1 : 0, static_cast<int32_t>(source.outputAudioMixerGroup), 1};
        if (SameBits(now, last)) return;
        last = now;
    } else {
        // Marks the remembered inputs as stale, so a source that turns flat again has its controls
        // written afresh.
        last.known = 0;
    }
    const float pitch = std::clamp(source.pitch, -kMaxPitch, kMaxPitch);
    // Data frames to advance per output frame: pitch 2 on data at the mixer's rate steps by 2, and
    // a negative pitch steps backwards.
    c.step = clip ? static_cast<double>(pitch) * clip->DataRate() / mixer_.SampleRate() : 0.0;
    c.loop = source.loop;
    c.group = source.outputAudioMixerGroup;

    const float volume = std::clamp(source.volume, 0.0f, 1.0f);
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    float pan = 0.0f;  // -1 left .. 1 right
    if (blend > 0.0f) {
        // With no listener found, these defaults place it at the origin with +x to its right.
        Vec3 listenerPos(0.0f), right(1.0f, 0.0f, 0.0f);
        if (auto* l = Held<AudioListener>(engine_, listener_)) {
            listenerPos = l->Object().Position();
            right = l->Object().Right();
        }
        const Vec3 dir = source.Object().Position() - listenerPos;
        const float distance = glm::length(dir);
        const float rightLength = glm::length(right);
        // A source at the listener's own position has no direction, so it stays centred.
        if (distance > 1e-4f && rightLength > 1e-6f)
            pan = std::clamp(glm::dot(dir / distance, right / rightLength), -1.0f, 1.0f);
    }
    // Flat: each channel to its own side. Positioned: the mono mix, one side lowered.
    const float left = 1.0f - std::max(0.0f, pan);
    const float rightGain = 1.0f + std::min(0.0f, pan);
    const float flat = 1.0f - blend;
    // The first two gains carry the left side's factor, the last two the right's. At volume 1,
    // blend 0 gives 1, 0, 0, 1. With blend 1 and the source fully to the right they are 0, 0, 0.5,
    // 0.5: the left side is silent and the right takes half of each channel.
    c.gain = {volume * (flat + blend * 0.5f * left), volume * blend * 0.5f * left,
              volume * blend * 0.5f * rightGain, volume * (flat + blend * 0.5f * rightGain)};
}

// The order matters: controls and streams are brought up to date before Exchange publishes them,
// and ended sounds are looked for after it, in the statuses it has brought back.
void AudioSystem::LateUpdate() {
    if (!device_) {
        // The fraction of a frame is carried over, so silent playback does not drift: 484.8 frames
        // render 484 and leave 0.8 for the next update.
        silentFrames_ += static_cast<double>(engine_.GetTime().unscaledDeltaTime) * mixer_.SampleRate();
        const double whole = std::floor(silentFrames_);
        silentFrames_ -= whole;
        mixer_.Render(nullptr, static_cast<int>(whole));
    }
    // Voices past the highest one owned are all free.
    while (voiceEnd_ > 0 && !owners_[static_cast<size_t>(voiceEnd_ - 1)]) --voiceEnd_;
    for (int v = 0; v < voiceEnd_; ++v) {
        const ComponentId owner = owners_[static_cast<size_t>(v)];
        if (!owner) continue;
        if (auto* source = Held<AudioSource>(engine_, owner)) {
            UpdateVoice(v, *source);
            if (Stream* stream = streams_[static_cast<size_t>(v)].get()) {
                // Passed on before filling, so a change of loop decides whether the next block
                // ends or wraps.
                stream->loop = source->loop;
                Fill(*stream);
            }
        } else {
            // The owner no longer exists, so the voice is given back here without it.
            Retire(v);
            mixer_.ReleaseVoice(v);
            owners_[static_cast<size_t>(v)] = {};
        }
    }
    // This Exchange publishes the streams retired since the last one; FreeRetired stamps them.
    mixer_.Exchange();
    FreeRetired();
    for (int v = 0; v < voiceEnd_; ++v) {
        const ComponentId owner = owners_[static_cast<size_t>(v)];
        if (!owner) continue;
        const VoiceStatus& status = mixer_.Status(v);
        // A status with another serial belongs to an earlier play; acting on it would cut off a
        // sound that has just been started.
        if (status.serial != mixer_.Control(v).serial || status.playing) continue;
        // The mixer ran off the end of a clip that does not loop.
        if (auto* source = Held<AudioSource>(engine_, owner)) {
            // Stop does not touch these two, so they are reset here and the next Play begins at
            // the top.
            Stop(*source);
            source->playing_ = false;
            source->startSample_ = 0.0;
        }
    }
}

}  // namespace host
