// Sound files through the game's decoders: every encoding a designer may bring against its 16-bit
// original, tones of any rate coming out of the mixer at their pitch, broken files, and looping
// streams without a seam. The fixtures come from tests/host/audio/fixtures/make.sh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/audio/Mixer.h"
#include "host/audio/SoundFile.h"
#include "tests/host/audio/TestWav.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFixtures = SMOOCH_TEST_DATA_DIR "/../audio/fixtures/";

host::SoundBytes Bytes(const std::string& text) {
    return std::make_shared<const std::vector<uint8_t>>(text.begin(), text.end());
}

host::SoundBytes Fixture(const std::string& name) {
    std::string error;
    host::SoundBytes bytes = host::ReadSoundBytes(std::string(kFixtures) + name, error);
    EXPECT_TRUE(bytes) << error;
    return bytes;
}

std::vector<float> Decode(const host::SoundBytes& bytes, const std::string& name, int rate, int expectChannels = 2) {
    std::vector<float> samples;
    int channels = 0;
    std::string error;
    EXPECT_TRUE(host::DecodeSound(bytes, name, rate, samples, channels, error)) << error;
    EXPECT_EQ(channels, expectChannels) << name;
    return samples;
}

struct EncodingCase {
    const char* file;
    const char* encoding;
    float tolerance;  // largest difference from the 16-bit original the encoding allows
};

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, DecodesLikeTheOriginal) {
    const EncodingCase& c = GetParam();
    const std::vector<float> original = Decode(Fixture("original.wav"), "original.wav", 22050);
    ASSERT_EQ(original.size(), 2u * 1103u);
    host::SoundBytes bytes = Fixture(c.file);
    host::SoundInfo info;
    std::string error;
    ASSERT_TRUE(host::ReadSoundInfo(*bytes, c.file, info, error)) << error;
    EXPECT_EQ(info.encoding, c.encoding);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_EQ(info.frames, 1103);
    // At the file's own rate the converter only changes the sample format.
    const std::vector<float> decoded = Decode(bytes, c.file, 22050);
    ASSERT_EQ(decoded.size(), original.size());
    float worst = 0.0f;
    for (size_t i = 0; i < decoded.size(); ++i) worst = std::max(worst, std::fabs(decoded[i] - original[i]));
    EXPECT_LE(worst, c.tolerance) << c.file;
    EXPECT_TRUE(host::CheckSoundFile(std::string(kFixtures) + c.file, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EncodingTest,
                         ::testing::Values(EncodingCase{"original.wav", "16-bit PCM", 0.0f},
                                           EncodingCase{"pcm8.wav", "8-bit PCM", 2.5f / 128.0f},
                                           EncodingCase{"pcm24.wav", "24-bit PCM", 1e-6f},
                                           EncodingCase{"pcm32.wav", "32-bit PCM", 1e-6f},
                                           EncodingCase{"float32.wav", "32-bit float", 1e-6f},
                                           EncodingCase{"alaw.wav", "A-law", 0.02f},
                                           EncodingCase{"mulaw.wav", "mu-law", 0.02f},
                                           // 4-bit IMA ADPCM lags where a block starts; sox decodes its own file as far off.
                                           EncodingCase{"ima_adpcm.wav", "IMA ADPCM", 0.11f},
                                           EncodingCase{"ms_adpcm.wav", "Microsoft ADPCM", 0.01f},
                                           EncodingCase{"vorbis.ogg", "Vorbis", 0.03f}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(SoundFileTest, MoreThanTwoChannelsAreHeardInStereo) {
    host::SoundBytes bytes = Fixture("six_channels.wav");
    host::SoundInfo info;
    std::string error;
    ASSERT_TRUE(host::ReadSoundInfo(*bytes, "six_channels.wav", info, error)) << error;
    EXPECT_EQ(info.channels, 6);
    const std::vector<float> stereo = Decode(bytes, "six_channels.wav", 48000);
    ASSERT_NEAR(static_cast<double>(stereo.size()), 2.0 * 2400.0, 4.0);
    float peak = 0.0f;
    for (float s : stereo) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
}

TEST(SoundFileTest, UnreadableEncodingsAreOneErrorNamingFileAndEncoding) {
    std::string error;
    EXPECT_FALSE(host::CheckSoundFile(std::string(kFixtures) + "float64.wav", error));
    EXPECT_EQ(error.find(std::string(kFixtures) + "float64.wav: 64-bit float"), 0u) << error;
    // Any format code SDL does not read (here 0x55, compressed MPEG audio).
    std::string mp3 = testaudio::WavBytes(std::vector<float>(100, 0.0f), 1, 8000);
    mp3[20] = 0x55;
    host::SoundInfo info;
    EXPECT_FALSE(host::ReadSoundInfo(*Bytes(mp3), "song.wav", info, error));
    EXPECT_EQ(error, "song.wav: WAV encoding 85 is not supported");
}

// Upward zero crossings per second of the left channel.
double Frequency(const std::vector<float>& stereo, int rate) {
    int crossings = 0, first = -1, last = -1;
    for (size_t i = 2; i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0.0f && stereo[i] >= 0.0f) {
            if (first < 0) first = static_cast<int>(i / 2);
            last = static_cast<int>(i / 2);
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * static_cast<double>(rate) / (last - first) : 0.0;
}

TEST(SoundFileTest, AKilohertzToneAtAnyRateLeavesTheMixerAtAKilohertz) {
    const fs::path dir = testaudio::FreshDir("tone_rates");
    for (int rate : {8000, 22050, 44100, 96000}) {
        const fs::path path = dir / ("tone" + std::to_string(rate) + ".wav");
        testaudio::WriteWav(path, testaudio::Sine(rate / 2, 1, rate, 1000.0f, 0.5f), 1, rate);
        host::AudioClip clip;
        std::string error;
        ASSERT_TRUE(clip.Open(path.string(), error)) << error;
        ASSERT_TRUE(clip.LoadAudioData(48000)) << clip.Error();
        host::Mixer mixer(48000);
        const int v = mixer.AcquireVoice();
        host::VoiceControl& c = mixer.Control(v);
        ++c.serial;
        c.active = true;
        c.data = clip.Data().data();
        c.frames = clip.DataFrames();
        c.channels = clip.DataChannels();
        c.step = static_cast<double>(clip.DataRate()) / mixer.SampleRate();
        c.gain = {1.0f, 0.0f, 0.0f, 1.0f};
        mixer.Exchange();
        std::vector<float> out(2 * 19200);
        mixer.Render(out.data(), 19200);
        EXPECT_NEAR(Frequency(out, 48000), 1000.0, 1.0) << rate << " Hz";
        double power = 0.0;
        for (size_t i = 0; i < out.size(); i += 2) power += out[i] * out[i];
        EXPECT_NEAR(std::sqrt(power / 19200.0), 0.5 / std::sqrt(2.0), 0.01) << rate << " Hz";
    }
}

struct BrokenCase {
    std::string name;
    std::string bytes;
};

TEST(SoundFileTest, BrokenFilesGiveOneErrorOrWhatTheyHoldNeverACrash) {
    const host::SoundBytes ogg = Fixture("vorbis.ogg");
    const host::SoundBytes ima = Fixture("ima_adpcm.wav");
    const std::string oggText(ogg->begin(), ogg->end());
    const std::string imaText(ima->begin(), ima->end());
    const std::string wav = testaudio::WavBytes(testaudio::Sine(800, 2, 8000, 300.0f), 2, 8000);
    std::mt19937 rng(7);
    std::string noise(3000, '\0');
    for (char& ch : noise) ch = static_cast<char>(rng());
    std::string flipped = oggText;
    for (size_t i = 200; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(~flipped[i]);
    // A comment count whose table size overflows made the Vorbis decoder write far past its buffer.
    std::string hugeComment = oggText;
    const size_t comment = hugeComment.find("\x03vorbis");
    ASSERT_NE(comment, std::string::npos);
    const size_t vendor = static_cast<uint8_t>(hugeComment[comment + 7]) | static_cast<uint8_t>(hugeComment[comment + 8]) << 8;
    hugeComment.replace(comment + 11 + vendor, 4, std::string("\x01\x00\x00\x20", 4));
    const std::vector<BrokenCase> cases = {
        {"empty.wav", ""},
        {"empty.ogg", ""},
        {"noise.wav", noise},
        {"noise_ogg.ogg", "OggS" + noise},
        {"noise_riff.wav", "RIFF\x10\x00\x00\x00WAVE" + noise},
        {"wav_header_cut.wav", wav.substr(0, 30)},
        {"wav_data_cut.wav", wav.substr(0, wav.size() / 2)},
        {"wav_less_than_a_frame.wav", testaudio::WavBytes({0.5f}, 2, 8000, testaudio::Encoding::Float32)},
        {"ima_cut.wav", imaText.substr(0, imaText.size() - 300)},
        {"ogg_cut_in_headers.ogg", oggText.substr(0, 200)},
        {"ogg_cut_in_sound.ogg", oggText.substr(0, oggText.size() * 3 / 4)},
        {"ogg_flipped_bytes.ogg", flipped},
        {"ogg_as_wav.wav", oggText},
        {"ogg_huge_comment.ogg", hugeComment},
        {"ogg_cut_in_comment_count.ogg", oggText.substr(0, comment + 11 + vendor + 2)},
    };
    for (const BrokenCase& c : cases) {
        std::vector<float> samples;
        int channels = 0;
        std::string error;
        if (host::DecodeSound(Bytes(c.bytes), c.name, 48000, samples, channels, error)) {
            // Whatever plays is no longer than the file could hold.
            EXPECT_LE(samples.size(), 2u * 48000u) << c.name;
        } else {
            EXPECT_EQ(error.find(c.name + ": "), 0u) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
        // A looping stream of a broken file either plays on or stops, and never spins.
        std::unique_ptr<host::SoundDecoder> d = host::SoundDecoder::Open(Bytes(c.bytes), c.name, 48000, error);
        if (d) {
            std::vector<float> block(2 * 4096);
            for (int k = 0; k < 20 && d->Read(block.data(), 4096, true) == 4096; ++k) {
            }
        }
    }
}

// The frames of `rounds` loops of the file read as one stream at `rate`.
std::vector<float> Looped(const host::SoundBytes& bytes, int rate, int64_t frames, int channels) {
    std::string error;
    std::unique_ptr<host::SoundDecoder> d = host::SoundDecoder::Open(bytes, "loop", rate, error);
    EXPECT_TRUE(d) << error;
    if (!d) return {};
    std::vector<float> out(static_cast<size_t>(frames * channels));
    // Odd block sizes, so the seam falls inside a read.
    int64_t done = 0;
    while (done < frames) {
        const int want = static_cast<int>(std::min<int64_t>(777, frames - done));
        EXPECT_EQ(d->Read(out.data() + done * channels, want, true), want);
        done += want;
    }
    return out;
}

TEST(SoundFileTest, ALoopingStreamRepeatsTheFileExactlyAtItsOwnRate) {
    const host::SoundBytes ogg = Fixture("vorbis.ogg");
    const std::vector<float> once = Decode(ogg, "vorbis.ogg", 22050);
    const int64_t frames = static_cast<int64_t>(once.size()) / 2;
    const std::vector<float> looped = Looped(ogg, 22050, 3 * frames + 100, 2);
    for (size_t i = 0; i < looped.size(); ++i)
        ASSERT_EQ(looped[i], once[i % once.size()]) << "frame " << i / 2;
}

TEST(SoundFileTest, ALoopConvertedToAnotherRateHasNoGapOrClickAtTheSeam) {
    // 50 whole periods of 500 Hz at 8 kHz: looped, a pure tone with nowhere to hide a seam.
    const std::string wav = testaudio::WavBytes(testaudio::Sine(800, 1, 8000, 500.0f, 0.5f), 1, 8000);
    const int64_t loop = 4800;  // the 0.1 s loop at 48 kHz
    const std::vector<float> out = Looped(Bytes(wav), 48000, 3 * loop + 50, 1);
    // Fit the tone's phase and level on the first loop (after the filter has settled, a few
    // hundred frames), then hold every later frame to it: a dropped, doubled or late frame at a
    // seam shifts the phase from there on.
    const double w = 6.2831853071795865 * 500.0 / 48000.0;
    double sc = 0.0, cc = 0.0;
    for (int64_t k = 480; k < 480 + 4800; ++k) {
        sc += out[static_cast<size_t>(k)] * std::sin(w * static_cast<double>(k));
        cc += out[static_cast<size_t>(k)] * std::cos(w * static_cast<double>(k));
    }
    sc *= 2.0 / 4800.0;
    cc *= 2.0 / 4800.0;
    EXPECT_NEAR(std::hypot(sc, cc), 0.5, 0.01);
    for (int64_t k = 480; k < static_cast<int64_t>(out.size()) - 64; ++k) {
        const double ideal = sc * std::sin(w * static_cast<double>(k)) + cc * std::cos(w * static_cast<double>(k));
        ASSERT_NEAR(out[static_cast<size_t>(k)], ideal, 0.01) << "frame " << k << ", loop length " << loop;
    }
}

}  // namespace
