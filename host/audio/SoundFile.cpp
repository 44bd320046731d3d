/*
 * Turns WAV and Ogg Vorbis bytes held in memory into float frames at a wanted rate. A header check
 * comes first: ReadWavInfo or ReadOggInfo fills a SoundInfo and CheckLimits refuses what lies
 * outside the limits. SoundDecoder::Open then sets up a source, either SDL's decoded WAV buffer or
 * a Vorbis decoder, in front of an SDL audio stream. Read pulls from that stream, calls Feed when
 * it runs dry, and at the end of the file goes through Rewind to loop or through Finish to drain.
 * DecodeSound and CheckSoundFile are loops around Read.
 */
#include "host/audio/SoundFile.h"

#include "host/SafeRead.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

constexpr uint16_t kWavPcm = 1;
constexpr uint16_t kWavMsAdpcm = 2;
constexpr uint16_t kWavFloat = 3;
constexpr uint16_t kWavAlaw = 6;
constexpr uint16_t kWavMulaw = 7;
constexpr uint16_t kWavImaAdpcm = 0x11;
constexpr uint16_t kWavExtensible = 0xFFFE;

// Frames fed to the converter at a time: small enough that a stream holds little.
constexpr int kBlockFrames = 4096;
// Every allocation of stb's Vorbis decoder comes from this fixed arena, so no header can make it
// ask for more; ordinary files need well under half of it.
constexpr int kVorbisArenaBytes = 1 << 21;

// Built byte by byte, so the result depends neither on the machine's byte order nor on alignment:
// 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool Fail(const std::string& name, const std::string& what, std::string& error) {
    error = name + ": " + what;
    return false;
}

bool IsOgg(const std::vector<uint8_t>& bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0; }

// Channels and rate must pass before the length is looked at, since the length in seconds is found
// by dividing by the rate. At 48000 Hz the limit of 3600 seconds is 172800000 frames, and exactly
// that many still pass.
bool CheckLimits(const std::string& name, const SoundInfo& info, std::string& error) {
    if (info.channels < 1 || info.channels > kMaxSoundChannels)
        return Fail(name, std::to_string(info.channels) + " channels: 1 to " + std::to_string(kMaxSoundChannels) +
                              " are supported",
                    error);
    if (info.sampleRate < kMinSoundRate || info.sampleRate > kMaxSoundRate)
        return Fail(name, "sample rate " + std::to_string(info.sampleRate) + " Hz: " + std::to_string(kMinSoundRate) +
                              " to " + std::to_string(kMaxSoundRate) + " Hz are supported",
                    error);
    if (static_cast<double>(info.frames) / info.sampleRate > kMaxSoundSeconds)
        return Fail(name, "longer than " + std::to_string(static_cast<int>(kMaxSoundSeconds / 60.0)) + " minutes",
                    error);
    return true;
}

// A known format code with an unusable width breaks out of the switch to the shared message at the
// end, as 12-bit PCM does; an unknown code gets its own message in the default branch.
bool WavEncoding(uint16_t format, uint16_t bits, std::string& encoding, std::string& problem) {
    switch (format) {
        case kWavPcm:
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32) break;
            encoding = std::to_string(bits) + "-bit PCM";
            return true;
        case kWavFloat:
            if (bits == 64) {
                problem = "64-bit float WAV is not supported: use 32-bit float or 16-bit PCM";
                return false;
            }
            if (bits != 32) break;
            encoding = "32-bit float";
            return true;
        case kWavAlaw: encoding = "A-law"; return true;
        case kWavMulaw: encoding = "mu-law"; return true;
        case kWavMsAdpcm: encoding = "Microsoft ADPCM"; return true;
        case kWavImaAdpcm: encoding = "IMA ADPCM"; return true;
        default:
            problem = "WAV encoding " + std::to_string(format) + " is not supported";
            return false;
    }
    problem = std::to_string(bits) + "-bit samples in WAV encoding " + std::to_string(format) + " are not supported";
    return false;
}

// Walks the chunks in file order and decides at the first data chunk, so a format chunk must come
// before it and a fact chunk counts only if it does too. Use info only after true, as some fields
// are filled before the last checks.
bool ReadWavInfo(const std::vector<uint8_t>& bytes, const std::string& name, SoundInfo& info, std::string& error) {
    const int64_t size = static_cast<int64_t>(bytes.size());
    const uint8_t* b = bytes.data();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return Fail(name, "not a sound file: neither WAV (RIFF/WAVE) nor Ogg Vorbis", error);
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0, samplesPerBlock = 0;
    uint32_t rate = 0;
    int64_t factFrames = -1;  // the exact length of a compressed encoding, when given
    for (int64_t pos = 12; pos + 8 <= size;) {
        const uint32_t chunkSize = U32(b + pos + 4);
        const int64_t body = pos + 8;
        const std::string id(reinterpret_cast<const char*>(b + pos), 4);
        // The sum is made in 64 bits, so a size near 2^32 cannot wrap round and pass. From here
        // on, reads inside the chunk need only a check against chunkSize.
        if (body + chunkSize > size)
            return Fail(name, "truncated: the \"" + id + "\" chunk announces " + std::to_string(chunkSize) +
                                  " bytes, the file holds " + std::to_string(size - body),
                        error);
        const uint8_t* c = b + body;
        if (id == "fmt ") {
            if (chunkSize < 16) return Fail(name, "truncated format chunk", error);
            format = U16(c);
            channels = U16(c + 2);
            rate = U32(c + 4);
            blockAlign = U16(c + 12);
            bits = U16(c + 14);
            // The extensible header carries the real format code in its sub-format GUID.
            if (format == kWavExtensible) {
                if (chunkSize < 26) return Fail(name, "truncated extensible format chunk", error);
                format = U16(c + 24);
            }
            if (chunkSize >= 20) samplesPerBlock = U16(c + 18);
            haveFormat = true;
        } else if (id == "fact" && chunkSize >= 4) {
            factFrames = U32(c);
        } else if (id == "data") {
            if (!haveFormat) return Fail(name, "data chunk before the format chunk", error);
            std::string problem;
            if (!WavEncoding(format, bits, info.encoding, problem)) return Fail(name, problem, error);
            if (blockAlign == 0) return Fail(name, "block size 0 in the format chunk", error);
            const bool adpcm = format == kWavMsAdpcm || format == kWavImaAdpcm;
            if (adpcm && samplesPerBlock == 0) return Fail(name, "ADPCM format chunk without its block length", error);
            // Rounds the width up to whole bytes: stereo 24-bit gives 2 * 3 = 6. Agreement here
            // also makes the division below count true frames.
            if (!adpcm && blockAlign != channels * ((bits + 7) / 8))
                return Fail(name, "block size does not match the format", error);
            info.container = SoundInfo::Container::Wav;
            info.channels = channels;
            // Capped so that the cast stays positive; a capped rate is still far above
            // kMaxSoundRate, so CheckLimits refuses it.
            info.sampleRate = static_cast<int>(std::min<uint32_t>(rate, 1u << 30));
            // For ADPCM this first counts blocks: 1024 bytes in blocks of 256 are 4, and at 505
            // samples a block that makes 2020 frames. A fact chunk saying 2000 lowers the count to
            // 2000, one saying 3000 changes nothing.
            info.frames = chunkSize / blockAlign;
            if (adpcm) {
                // Whole blocks' worth, or fewer when the fact chunk says the last block is part-filled.
                info.frames *= samplesPerBlock;
                if (factFrames >= 0 && factFrames < info.frames) info.frames = factFrames;
            }
            return CheckLimits(name, info, error);
        }
        pos = body + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
    }
    return Fail(name, haveFormat ? "no data chunk" : "no format chunk", error);
}

// The Vorbis comment header (the stream's second packet), gathered from its Ogg pages; false when
// the pages end before it does.
bool CommentPacket(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& packet) {
    size_t pos = 0;
    int packets = 0;
    packet.clear();
    // Each page is a 27-byte header, a table of segment lengths whose size stands in byte 26, then
    // the segments themselves. The packet count carries over from page to page, so a packet split
    // between pages is joined.
    while (pos + 27 <= bytes.size() && std::memcmp(bytes.data() + pos, "OggS", 4) == 0) {
        const size_t segments = bytes[pos + 26];
        size_t body = pos + 27 + segments;
        if (body > bytes.size()) return false;
        for (size_t k = 0; k < segments; ++k) {
            const size_t length = bytes[pos + 27 + k];
            if (body + length > bytes.size()) return false;
            if (packets == 1) packet.insert(packet.end(), bytes.begin() + body, bytes.begin() + body + length);
            body += length;
            // A segment of 255 bytes means the packet goes on, a shorter one ends it: 600 bytes
            // are stored as 255, 255, 90, and 510 as 255, 255, 0.
            if (length < 255 && ++packets == 2) return true;
        }
        pos = body;
    }
    return false;
}

// stb's decoder trusts the comment header's lengths (a count whose table size overflows makes it
// write past what it allocated), so they are checked against the packet first.
bool CommentLengthsFit(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> packet;
    // Cut inside it, the decoder would read the missing lengths as 2^32 - 1 and fail in a way its
    // own clean-up does not survive.
    if (!CommentPacket(bytes, packet)) return false;
    size_t at = 7;  // packet type and "vorbis"
    auto field = [&](uint32_t& value) {
        // A false here leaves at unchanged; a true keeps at within the packet, so the subtractions
        // of at below cannot go under zero.
        if (at + 4 > packet.size()) return false;
        value = U32(packet.data() + at);
        at += 4;
        return true;
    };
    uint32_t length = 0, count = 0;
    if (!field(length) || length > packet.size() - at) return false;
    at += length;
    // Each comment takes at least its own 4-byte length, so with 8 bytes left a count of 2 can fit
    // and 3 cannot. This also bounds the loop below.
    if (!field(count) || count > (packet.size() - at) / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!field(length) || length > packet.size() - at) return false;
        at += length;
    }
    return true;
}

// Neither member's destructor closes the decoder: whoever holds this must close vorbis while arena
// is still alive, since the decoder lives in that memory.
struct VorbisOpen {
    stb_vorbis* vorbis = nullptr;
    std::unique_ptr<char[]> arena;
};

VorbisOpen OpenVorbis(const std::vector<uint8_t>& bytes, const std::string& name, std::string& error) {
    VorbisOpen open;
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        Fail(name, "too large for an Ogg Vorbis file", error);
        return open;
    }
    if (!CommentLengthsFit(bytes)) {
        Fail(name, "damaged or truncated Ogg Vorbis comment header", error);
        return open;
    }
    open.arena.reset(new char[kVorbisArenaBytes]);
    stb_vorbis_alloc alloc{open.arena.get(), kVorbisArenaBytes};
    int code = 0;
    open.vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, &alloc);
    if (!open.vorbis)
        Fail(name, code == VORBIS_outofmem ? "Ogg Vorbis headers need more memory than a sound may take"
                                           : "damaged or truncated Ogg Vorbis headers (decoder error " + std::to_string(code) + ")",
             error);
    return open;
}

bool ReadOggInfo(stb_vorbis* vorbis, const std::string& name, SoundInfo& info, std::string& error) {
    const stb_vorbis_info v = stb_vorbis_get_info(vorbis);
    info.container = SoundInfo::Container::Ogg;
    info.encoding = "Vorbis";
    info.channels = v.channels;
    info.sampleRate = static_cast<int>(std::min(v.sample_rate, 1u << 30));
    info.frames = stb_vorbis_stream_length_in_samples(vorbis);
    if (!CheckLimits(name, info, error)) return false;
    if (info.frames == 0) return Fail(name, "the Ogg Vorbis stream holds no sound", error);
    return true;
}

}  // namespace

SoundBytes ReadSoundBytes(const std::string& path, std::string& error) {
    // The shared reader: regular files only (a FIFO cannot hang it) and no further than the limit.
    std::string raw, why;
    if (!ReadRegularFile(path, static_cast<size_t>(kMaxSoundFileBytes), raw, why)) {
        Fail(path, why, error);
        return nullptr;
    }
    // Copied once into a shared, constant buffer, so several decoders can use the same file
    // without each holding its bytes.
    return std::make_shared<std::vector<uint8_t>>(raw.begin(), raw.end());
}

bool ReadSoundInfo(const std::vector<uint8_t>& bytes, const std::string& name, SoundInfo& info, std::string& error) {
    if (bytes.empty()) return Fail(name, "empty sound file", error);
    if (!IsOgg(bytes)) return ReadWavInfo(bytes, name, info, error);
    VorbisOpen open = OpenVorbis(bytes, name, error);
    if (!open.vorbis) return false;
    const bool ok = ReadOggInfo(open.vorbis, name, info, error);
    // Must come before open goes out of scope and frees the arena under the decoder.
    stb_vorbis_close(open.vorbis);
    return ok;
}

// Each resource is handed to d as soon as it exists, so the early returns below leave the clean-up
// to the destructor, which skips what is still null. For WAV the file bytes are not kept: once SDL
// has decoded them, wav_ is the only source.
std::unique_ptr<SoundDecoder> SoundDecoder::Open(SoundBytes bytes, const std::string& name, int outRate,
                                                 std::string& error) {
    if (!bytes) {
        Fail(name, "no sound file", error);
        return nullptr;
    }
    std::unique_ptr<SoundDecoder> d(new SoundDecoder());
    d->name_ = name;
    d->outRate_ = outRate;
    SDL_AudioFormat format = AUDIO_F32SYS;
    if (IsOgg(*bytes)) {
        VorbisOpen open = OpenVorbis(*bytes, name, error);
        if (!open.vorbis) return nullptr;
        d->vorbis_ = open.vorbis;
        d->arena_ = std::move(open.arena);
        d->bytes_ = std::move(bytes);  // stb reads the file bytes as it decodes
        if (!ReadOggInfo(d->vorbis_, name, d->info_, error)) return nullptr;
        d->block_.resize(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(d->info_.channels));
    } else {
        // Limits first: SDL's loader decodes the whole file at once.
        if (!ReadSoundInfo(*bytes, name, d->info_, error)) return nullptr;
        SDL_AudioSpec wavFormat{};
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &d->wav_, &d->wavBytes_)) {
            Fail(name, std::string("cannot decode the ") + d->info_.encoding + " WAV file (" + SDL_GetError() + ")",
                 error);
            return nullptr;
        }
        // info_ came from ReadWavInfo and the samples from SDL; the limits and the later rate sums
        // rest on info_, so the two must agree.
        if (wavFormat.channels != d->info_.channels || static_cast<int>(wavFormat.freq) != d->info_.sampleRate) {
            Fail(name, "the WAV header does not match its decoded samples", error);
            return nullptr;
        }
        format = wavFormat.format;
        // Unsigned 8-bit samples rest at the middle of their range, 0x80; the other formats rest
        // at zero bytes.
        d->silence_ = wavFormat.format == AUDIO_U8 ? 0x80 : 0;
        // Width of the decoded samples, not of the file's: ADPCM comes out as 16-bit, so stereo
        // gives 16 / 8 * 2 = 4 bytes.
        d->wavFrameBytes_ = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * wavFormat.channels;
        d->wavBytes_ -= d->wavBytes_ % static_cast<uint32_t>(d->wavFrameBytes_);
        // The decoder fills the last ADPCM block whole; the header's length is the real one.
        const int64_t decoded = d->wavBytes_ / static_cast<uint32_t>(d->wavFrameBytes_);
        d->info_.frames = std::min(decoded, d->info_.frames);
        d->wavBytes_ = static_cast<uint32_t>(d->info_.frames) * static_cast<uint32_t>(d->wavFrameBytes_);
    }
    d->outChannels_ = d->info_.channels == 1 ? 1 : 2;
    d->stream_ = SDL_NewAudioStream(format, static_cast<Uint8>(d->info_.channels), d->info_.sampleRate, AUDIO_F32SYS,
                                    static_cast<Uint8>(d->outChannels_), outRate);
    if (!d->stream_) {
        Fail(name, std::string("cannot convert the sound (") + SDL_GetError() + ")", error);
        return nullptr;
    }
    return d;
}

// The body runs before the members are destroyed, so arena_ and bytes_ are still there when the
// Vorbis decoder is closed.
SoundDecoder::~SoundDecoder() {
    if (stream_) SDL_FreeAudioStream(stream_);
    if (wav_) SDL_FreeWAV(wav_);
    if (vorbis_) stb_vorbis_close(vorbis_);
}

int64_t SoundDecoder::OutFrames() const {
    return info_.sampleRate > 0 ? std::llround(static_cast<double>(info_.frames) * outRate_ / info_.sampleRate) : 0;
}

bool SoundDecoder::Seek(int64_t frame) {
    // Output still waiting in the converter belongs to the old place and must go, and the counts
    // start afresh; with flushed_ or endAt_ left over from an earlier end, Read would stop at once
    // or cut the sound short.
    SDL_AudioStreamClear(stream_);
    flushed_ = false;
    fedSinceRewind_ = 0;
    fed_ = 0;
    produced_ = 0;
    endAt_ = -1;
    frame = std::clamp<int64_t>(frame, 0, info_.frames);
    if (!vorbis_) {
        // Frame 100 of 16-bit stereo is byte 400. The clamp above keeps wavAt_ no greater than
        // wavBytes_, which the subtraction in Feed relies on.
        wavAt_ = static_cast<uint32_t>(frame) * static_cast<uint32_t>(wavFrameBytes_);
        return true;
    }
    if (frame == 0 && atStart_) return true;
    const int ok = frame == 0 ? stb_vorbis_seek_start(vorbis_) : stb_vorbis_seek(vorbis_, static_cast<unsigned>(frame));
    if (!ok) error_ = name_ + ": cannot seek to sample " + std::to_string(frame);
    atStart_ = ok && frame == 0;
    return ok != 0;
}

bool SoundDecoder::Feed() {
    atStart_ = false;
    int frames = 0;
    if (!vorbis_) {
        const uint32_t left = wavBytes_ - wavAt_;
        // A WAV of 10000 frames goes in as 4096, 4096 and 1808; the call after that takes 0 and
        // reports the end.
        const uint32_t take = std::min<uint32_t>(left, static_cast<uint32_t>(kBlockFrames * wavFrameBytes_));
        if (take == 0) return false;
        if (SDL_AudioStreamPut(stream_, wav_ + wavAt_, static_cast<int>(take)) != 0) return false;
        wavAt_ += take;
        frames = static_cast<int>(take) / wavFrameBytes_;
    } else {
        frames = stb_vorbis_get_samples_float_interleaved(vorbis_, info_.channels, block_.data(),
                                                          static_cast<int>(block_.size()));
        // A damaged or cut file ends where the decoder stops: it plays what it holds.
        if (frames <= 0) return false;
        if (SDL_AudioStreamPut(stream_, block_.data(), frames * info_.channels * static_cast<int>(sizeof(float))) != 0)
            return false;
    }
    // Rewind clears only the first: it shows whether the current pass gave anything, while fed_
    // gives Finish the total length over all loops.
    fedSinceRewind_ += frames;
    fed_ += frames;
    return true;
}

void SoundDecoder::Finish() {
    // The converter keeps back the last few frames for its filter and a flush alone does not
    // always release them: silence pushes them through, and the count cuts it off again.
    endAt_ = std::llround(static_cast<double>(fed_) * outRate_ / info_.sampleRate);
    const std::vector<uint8_t> silence(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(info_.channels) *
                                           (vorbis_ ? sizeof(float) : static_cast<size_t>(wavFrameBytes_ / info_.channels)),
                                       silence_);
    SDL_AudioStreamPut(stream_, silence.data(), static_cast<int>(silence.size()));
    SDL_AudioStreamFlush(stream_);
    flushed_ = true;
}

// The converter, fed_ and produced_ are left alone, so the first frames queue directly behind the
// last and the length keeps adding up over the passes.
bool SoundDecoder::Rewind() {
    fedSinceRewind_ = 0;
    if (!vorbis_) {
        wavAt_ = 0;
        return true;
    }
    return stb_vorbis_seek_start(vorbis_) != 0;
}

int SoundDecoder::Read(float* out, int frames, bool loop) {
    const int frameBytes = outChannels_ * static_cast<int>(sizeof(float));
    int done = 0;
    while (done < frames) {
        // Waiting output is handed out before more is fed, so little piles up in the converter.
        // The division keeps to whole frames.
        int available = SDL_AudioStreamAvailable(stream_) / frameBytes;
        // With the end at 48000 and 47900 produced, 100 frames remain even if the converter holds
        // 4000; the surplus is the silence from Finish.
        if (endAt_ >= 0) available = static_cast<int>(std::min<int64_t>(available, endAt_ - produced_));
        if (available > 0) {
            const int want = std::min(available, frames - done);
            const int got = SDL_AudioStreamGet(stream_, out + static_cast<size_t>(done) * outChannels_, want * frameBytes);
            if (got <= 0) {
                error_ = name_ + ": sound conversion failed (" + SDL_GetError() + ")";
                break;
            }
            // A NaN in a float file would poison the whole mix.
            float* first = out + static_cast<size_t>(done) * outChannels_;
            for (float* s = first; s < first + got / static_cast<int>(sizeof(float)); ++s)
                if (!std::isfinite(*s)) *s = 0.0f;
            done += got / frameBytes;
            produced_ += got / frameBytes;
            continue;
        }
        // After Finish there is nothing more to feed; without this stop the loop would go on
        // adding silence forever.
        if (flushed_) break;
        if (Feed()) continue;
        // A file that gave nothing since its start would loop forever without a sound.
        if (loop && fedSinceRewind_ > 0) {
            if (Rewind()) continue;
            error_ = name_ + ": cannot return to the start to loop";
        }
        // Also reached when rewinding fails: what the converter still holds is played out, and
        // error_ tells the caller why the loop ended.
        Finish();
    }
    return done;
}

bool DecodeSound(SoundBytes bytes, const std::string& name, int outRate, std::vector<float>& samples, int& channels,
                 std::string& error) {
    std::unique_ptr<SoundDecoder> d = SoundDecoder::Open(std::move(bytes), name, outRate, error);
    if (!d) return false;
    channels = d->OutChannels();
    samples.clear();
    // The converter may round a few frames either way; a second's slack bounds a faulty one.
    const int64_t cap = d->OutFrames() + outRate;
    samples.reserve(static_cast<size_t>(d->OutFrames() + kBlockFrames) * static_cast<size_t>(channels));
    std::vector<float> block(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(channels));
    int64_t total = 0;
    for (;;) {
        const int n = d->Read(block.data(), kBlockFrames, false);
        samples.insert(samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n) * channels);
        total += n;
        // A short block means the end or a fault; the Error() check after the loop tells them
        // apart.
        if (n < kBlockFrames || total > cap) break;
    }
    if (!d->Error().empty()) {
        error = d->Error();
        return false;
    }
    return true;
}

bool CheckSoundFile(const std::string& path, std::string& error) {
    SoundBytes bytes = ReadSoundBytes(path, error);
    if (!bytes) return false;
    SoundInfo info;
    if (!ReadSoundInfo(*bytes, path, info, error)) return false;
    // At the file's own rate, in blocks: a long track is checked without holding it decoded.
    std::unique_ptr<SoundDecoder> d = SoundDecoder::Open(bytes, path, info.sampleRate, error);
    if (!d) return false;
    std::vector<float> block(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(d->OutChannels()));
    int64_t total = 0;
    for (int n = kBlockFrames; n == kBlockFrames;) {
        n = d->Read(block.data(), kBlockFrames, false);
        total += n;
    }
    if (!d->Error().empty()) {
        error = d->Error();
        return false;
    }
    // ReadSoundInfo accepts a WAV whose data chunk is empty, so that case shows only in this
    // count.
    if (total == 0) return Fail(path, "holds no sound", error);
    return true;
}

}  // namespace host
