#include "host/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace host {

namespace {

struct Exposed {
    const char* name;
    AudioGroup group;
};
constexpr Exposed kExposed[] = {
    {Mixer::kMusicVolume, AudioGroup::Music},     {Mixer::kOverlayMusicVolume, AudioGroup::OverlayMusic},
    {Mixer::kSoundFxVolume, AudioGroup::SoundFX}, {Mixer::kUiVolume, AudioGroup::UI},
    {Mixer::kEnvVolume, AudioGroup::Env},
};

// Below this a group counts as off.
constexpr float kSilentDecibels = -80.0f;

const Exposed* FindExposed(std::string_view name) {
    for (const Exposed& e : kExposed)
        if (name == e.name) return &e;
    return nullptr;
}

}  // namespace

StreamBuffer::StreamBuffer(int channels, int capacityFrames, bool counting) : channels_(channels), counting_(counting) {
    int64_t capacity = 1;
    while (capacity < capacityFrames) capacity *= 2;
    mask_ = capacity - 1;
    if (!counting) data_.resize(static_cast<size_t>(capacity * channels));
}

int64_t StreamBuffer::Space() const {
    return mask_ + 1 - (written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
}

void StreamBuffer::Write(const float* data, int64_t frames) {
    int64_t at = written_.load(std::memory_order_relaxed);
    for (int64_t k = 0; k < frames; ++k, ++at)
        std::copy(data + k * channels_, data + (k + 1) * channels_, data_.begin() + (at & mask_) * channels_);
    written_.store(at, std::memory_order_release);
}

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate),
      controls_(kMaxVoices),
      statuses_(kMaxVoices),
      used_(kMaxVoices, false),
      sharedControls_(kMaxVoices),
      sharedStatuses_(kMaxVoices),
      renderControls_(kMaxVoices),
      playback_(kMaxVoices) {
    groupGain_.fill(1.0f);
    for (int v = kMaxVoices; v-- > 0;) freeVoices_.push_back(v);
}

bool Mixer::SetFloat(std::string_view name, float decibels) {
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    groupDb_[static_cast<int>(e->group)] = decibels;
    groupGain_[static_cast<size_t>(e->group)] = GroupGain(e->group);
    return true;
}

bool Mixer::GetFloat(std::string_view name, float& decibels) const {
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    decibels = groupDb_[static_cast<int>(e->group)];
    return true;
}

float Mixer::GroupGain(AudioGroup group) const {
    if (group == AudioGroup::Master) return 1.0f;
    const float db = groupDb_[static_cast<int>(group)];
    if (!(db > kSilentDecibels)) return 0.0f;
    return std::pow(10.0f, std::min(db, 24.0f) / 20.0f);
}

int Mixer::AcquireVoice() {
    if (freeVoices_.empty()) return -1;
    const int v = freeVoices_.back();
    freeVoices_.pop_back();
    used_[static_cast<size_t>(v)] = true;
    ++busy_;
    highWater_ = std::max(highWater_, v + 1);
    return v;
}

void Mixer::ReleaseVoice(int voice) {
    if (voice < 0 || voice >= kMaxVoices || !used_[static_cast<size_t>(voice)]) return;
    used_[static_cast<size_t>(voice)] = false;
    controls_[static_cast<size_t>(voice)].active = false;
    freeVoices_.push_back(voice);
    --busy_;
}

void Mixer::Exchange() {
    std::lock_guard<SpinLock> guard(lock_);
    sharedLiveCount_ = 0;
    for (int v = 0; v < highWater_; ++v) {
        const VoiceControl& control = controls_[static_cast<size_t>(v)];
        VoiceControl& shared = sharedControls_[static_cast<size_t>(v)];
        VoiceStatus& status = statuses_[static_cast<size_t>(v)];
        status = sharedStatuses_[static_cast<size_t>(v)];
        // A voice that stays off once the mixing side has reported it silent needs neither a new
        // copy nor a render: the mixing side would read nothing of it.
        if (!control.active && !shared.active && shared.serial == control.serial && status.serial == control.serial &&
            !status.playing)
            continue;
        shared = control;
        const float g = groupGain_[static_cast<size_t>(shared.group)];
        for (float& k : shared.gain) k = std::isfinite(k) ? k * g : 0.0f;
        if (!std::isfinite(shared.step)) shared.step = 0.0;
        if (!std::isfinite(shared.start)) shared.start = 0.0;
        if (shared.delay < 0) shared.delay = 0;
        sharedLive_[static_cast<size_t>(sharedLiveCount_++)] = v;
    }
    rendersSeen_ = sharedRenders_;
}

namespace {

// Positions closer than this to a run's limit are left to the careful one-frame step, so the
// summed steps of a run can never round past the frame it may read.
constexpr double kRunMargin = 1e-6;

// Mixes `n` frames from `pos` on, none of which reads past the clip's last frame. Inside a run
// the position steps in 32.32 fixed point: an integer add per frame instead of a double chain.
template <int kChannels>
void MixRun(const float* d, double& pos, double step, int n, float* o, std::array<float, 4>& g,
            const std::array<float, 4>& dg) {
    constexpr double kOne = 4294967296.0;
    constexpr float kFraction = 1.0f / 4294967296.0f;
    int64_t at = static_cast<int64_t>(pos * kOne);
    const int64_t by = static_cast<int64_t>(std::llround(step * kOne));
    if constexpr (kChannels == 1) {
        float left = g[0] + g[1], right = g[2] + g[3];
        const float dl = dg[0] + dg[1], dr = dg[2] + dg[3];
        for (int j = 0; j < n; ++j) {
            const int64_t k = at >> 32;
            const float f = static_cast<float>(static_cast<uint32_t>(at)) * kFraction;
            const float s = d[k] + (d[k + 1] - d[k]) * f;
            o[2 * j] += left * s;
            o[2 * j + 1] += right * s;
            left += dl;
            right += dr;
            at += by;
        }
        for (size_t m = 0; m < 4; ++m) g[m] += dg[m] * static_cast<float>(n);
    } else {
        for (int j = 0; j < n; ++j) {
            const int64_t k = at >> 32;
            const float f = static_cast<float>(static_cast<uint32_t>(at)) * kFraction;
            const float l = d[2 * k] + (d[2 * k + 2] - d[2 * k]) * f;
            const float r = d[2 * k + 1] + (d[2 * k + 3] - d[2 * k + 1]) * f;
            o[2 * j] += g[0] * l + g[1] * r;
            o[2 * j + 1] += g[2] * l + g[3] * r;
            for (size_t m = 0; m < 4; ++m) g[m] += dg[m];
            at += by;
        }
    }
    pos += step * n;
}

}  // namespace

template <bool kMix>
void Mixer::RenderVoice(const VoiceControl& c, Playback& p, float* out, int frames) {
    int i = 0;
    if (p.delay > 0) {
        const int64_t skip = std::min<int64_t>(p.delay, frames);
        p.delay -= skip;
        i = static_cast<int>(skip);
        if (i >= frames) return;
    }
    const std::array<float, 4> target = c.active ? c.gain : std::array<float, 4>{};
    std::array<float, 4> g = p.gain;
    std::array<float, 4> dg{};
    if constexpr (kMix) {
        // Gains glide to their new values over the buffer, so per-frame fades do not click.
        const float inv = 1.0f / static_cast<float>(frames - i);
        for (size_t k = 0; k < 4; ++k) dg[k] = (target[k] - g[k]) * inv;
    }
    if (c.stream) {
        // A counting stream has no samples: it only keeps time, mixing or not.
        if (c.stream->Counting()) RenderStream<false>(c, p, out, i, frames, g, dg);
        else RenderStream<kMix>(c, p, out, i, frames, g, dg);
        p.gain = target;
        return;
    }
    const float* d = c.data;
    const int64_t length = c.frames;
    const double end = static_cast<double>(length);
    const double last = end - 1.0;  // a run reads frame k + 1, so it stays below the last frame
    const double step = c.step;
    double pos = p.position;
    while (i < frames) {
        int run = 0;
        if (pos < last - kRunMargin) {
            const double left = static_cast<double>(frames - i);
            if (step > 0.0) run = static_cast<int>(std::min(left, std::ceil((last - kRunMargin - pos) / step)));
            else if (step < 0.0 && pos >= kRunMargin) run = static_cast<int>(std::min(left, std::floor((pos - kRunMargin) / -step) + 1.0));
            else if (step == 0.0) run = frames - i;
        }
        if (run > 0) {
            if constexpr (kMix) {
                if (c.channels == 1) MixRun<1>(d, pos, step, run, out + 2 * i, g, dg);
                else MixRun<2>(d, pos, step, run, out + 2 * i, g, dg);
            } else {
                pos += step * run;
            }
            i += run;
        } else {
            // At the clip's edge: the frame after the last is the loop's first (or the last again).
            if constexpr (kMix) {
                const int64_t k = std::min(static_cast<int64_t>(pos), length - 1);
                const int64_t next = k + 1 < length ? k + 1 : (c.loop ? 0 : k);
                const float f = static_cast<float>(pos - static_cast<double>(k));
                float* o = out + 2 * i;
                if (c.channels == 1) {
                    const float s = d[k] + (d[next] - d[k]) * f;
                    o[0] += (g[0] + g[1]) * s;
                    o[1] += (g[2] + g[3]) * s;
                } else {
                    const float l = d[2 * k] + (d[2 * next] - d[2 * k]) * f;
                    const float r = d[2 * k + 1] + (d[2 * next + 1] - d[2 * k + 1]) * f;
                    o[0] += g[0] * l + g[1] * r;
                    o[1] += g[2] * l + g[3] * r;
                }
                for (size_t m = 0; m < 4; ++m) g[m] += dg[m];
            }
            pos += step;
            ++i;
        }
        if (pos >= end || pos < 0.0) {
            if (!c.loop) {
                p.playing = false;
                break;
            }
            pos = std::fmod(pos, end);
            if (pos < 0.0) pos += end;
            if (pos >= end) pos = 0.0;
        }
    }
    p.position = pos;
    p.gain = target;
}

template <bool kMix>
void Mixer::RenderStream(const VoiceControl& c, Playback& p, float* out, int i, int frames, std::array<float, 4> g,
                         const std::array<float, 4>& dg) {
    StreamBuffer& s = *c.stream;
    // Read the finish mark first: once it is set, every frame written before it is visible.
    const bool finished = s.IsFinished();
    int64_t available = s.Available();
    const double step = std::max(c.step, 0.0);
    const bool stereo = s.Channels() == 2;
    double f = p.fraction;
    int64_t consumed = 0;
    if constexpr (!kMix) {
        // At the clip's own rate from a whole frame, the clock and the read position move a frame
        // per frame: a run that cannot run dry is counted at once, exactly as frame by frame.
        constexpr double kExactWhole = 4503599627370496.0;  // 2^52: every whole number below is a double
        if (step == 1.0 && f == 0.0 && p.position == std::floor(p.position) && p.position < kExactWhole) {
            const int64_t run = std::min<int64_t>(frames - i, available - 1);
            if (run > 0) {
                consumed = run;
                i += static_cast<int>(run);
                p.position += static_cast<double>(run);
                if (c.loop && c.frames > 0 && p.position >= static_cast<double>(c.frames))
                    p.position = std::fmod(p.position, static_cast<double>(c.frames));
            }
        }
    }
    for (; i < frames; ++i) {
        const int64_t left = available - consumed;
        if (left < 2 && !(finished && left == 1)) {
            // Ran dry: the end of a finished stream, or decoding fell behind (wait, silent).
            if (finished) p.playing = false;
            break;
        }
        if constexpr (kMix) {
            const float* a = s.Frame(consumed);
            const float* b = left >= 2 ? s.Frame(consumed + 1) : a;
            const float ff = static_cast<float>(f);
            float* o = out + 2 * i;
            if (stereo) {
                const float l = a[0] + (b[0] - a[0]) * ff;
                const float r = a[1] + (b[1] - a[1]) * ff;
                o[0] += g[0] * l + g[1] * r;
                o[1] += g[2] * l + g[3] * r;
            } else {
                const float m = a[0] + (b[0] - a[0]) * ff;
                o[0] += (g[0] + g[1]) * m;
                o[1] += (g[2] + g[3]) * m;
            }
            for (size_t m = 0; m < 4; ++m) g[m] += dg[m];
        }
        f += step;
        const double whole = std::floor(f);
        f -= whole;
        consumed += std::min(static_cast<int64_t>(whole), left);
        p.position += step;
        if (c.loop && c.frames > 0 && p.position >= static_cast<double>(c.frames))
            p.position = std::fmod(p.position, static_cast<double>(c.frames));
    }
    s.Consume(consumed);
    p.fraction = f;
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    int count = 0;
    {
        std::lock_guard<SpinLock> guard(lock_);
        count = sharedLiveCount_;
        for (int k = 0; k < count; ++k) {
            const int v = sharedLive_[static_cast<size_t>(k)];
            renderLive_[static_cast<size_t>(k)] = v;
            renderControls_[static_cast<size_t>(v)] = sharedControls_[static_cast<size_t>(v)];
        }
    }
    if (out) std::fill(out, out + 2 * frames, 0.0f);
    for (int k = 0; k < count; ++k) {
        const int v = renderLive_[static_cast<size_t>(k)];
        const VoiceControl& c = renderControls_[static_cast<size_t>(v)];
        Playback& p = playback_[static_cast<size_t>(v)];
        if (c.serial != p.serial) {
            p.serial = c.serial;
            p.playing = c.active && (c.data || c.stream) && c.frames > 0;
            p.fraction = 0.0;
            p.delay = c.delay;
            p.gain = c.gain;
            const double end = static_cast<double>(c.frames);
            double start = c.start < 0.0 ? 0.0 : c.start;
            // A stream starts where its decoder was sought to; `start` only places its clock.
            if (start >= end && !c.stream) {
                if (!c.loop) p.playing = false;
                start = c.frames > 0 ? std::fmod(start, end) : 0.0;
            }
            p.position = start;
        }
        if (!p.playing) continue;
        if (out) RenderVoice<true>(c, p, out, frames);
        else RenderVoice<false>(c, p, out, frames);
        // A stopped voice fades out over one buffer above, then stays quiet.
        if (!c.active) p.playing = false;
    }
    if (out)
        for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    std::lock_guard<SpinLock> guard(lock_);
    for (int k = 0; k < count; ++k) {
        const int v = renderLive_[static_cast<size_t>(k)];
        const Playback& p = playback_[static_cast<size_t>(v)];
        sharedStatuses_[static_cast<size_t>(v)] = {p.serial, p.playing, p.position};
    }
    ++sharedRenders_;
}

}  // namespace host
