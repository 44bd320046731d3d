// WAV files written in code in several shapes, clips as data assets, refused paths and broken
// files, the length kept through rate conversion, and streamed clips' decoders used again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioTypes.h"
#include "host/audio/SoundFile.h"
#include "tests/host/audio/TestWav.h"

namespace {

namespace fs = std::filesystem;
using testaudio::Encoding;

// Makes sound files in code, whole ones and damaged ones, and passes them through the host's
// reading, decoding, clip and asset layers. Because the tests know the samples they wrote, they
// can check what comes back by count, by value or by the shape of the tone. Each test writes into
// its own fresh directory first and only then reads or starts an engine on it. The later tests go
// on to what a clip keeps between plays: its decoded samples, or the decoder of a stream that has
// ended.
struct WavCase {
    const char* name;
    Encoding encoding;
    int channels;
    int rate;
    bool extensible;
};

// Holds nothing but the parameter. Its instances run under the prefix Shapes, which keeps them
// apart from the plain test of the same suite name further down.
class WavReadTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavReadTest, ReadsHeaderAndSamples) {
    const WavCase& c = GetParam();
    const fs::path dir = testaudio::FreshDir(std::string("wav_") + c.name);
    const std::vector<float> written = testaudio::Sine(1000, c.channels, c.rate, 441.0f, 0.7f);
    testaudio::WriteWav(dir / "a.wav", written, c.channels, c.rate, c.encoding, c.extensible);

    host::SoundInfo info;
    std::string error;
    const std::string path = (dir / "a.wav").string();
    host::SoundBytes bytes = host::ReadSoundBytes(path, error);
    ASSERT_TRUE(bytes) << error;
    ASSERT_TRUE(host::ReadSoundInfo(*bytes, path, info, error)) << error;
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.sampleRate, c.rate);
    // Frames are counted per channel, so a stereo file with 2000 samples still has 1000.
    EXPECT_EQ(info.frames, 1000);
    std::vector<float> read;
    int channels = 0;
    // Decoding at the file's own rate leaves out the rate conversion, so samples can be compared
    // one to one.
    ASSERT_TRUE(host::DecodeSound(bytes, path, c.rate, read, channels, error)) << error;
    EXPECT_EQ(channels, c.channels);
    ASSERT_EQ(read.size(), written.size());
    // Floats must come back exactly. The integer formats may be off by two of their steps: a step
    // is 1/128 with 8 bits and 1/32768 with 16.
    const float tolerance = c.encoding == Encoding::Float32 ? 0.0f
                            : c.encoding == Encoding::Pcm8  ? 1.0f / 64.0f
                                                            : 1.0f / 16384.0f;
    for (size_t i = 0; i < read.size(); ++i) ASSERT_NEAR(read[i], written[i], tolerance) << "sample " << i;
}

// The case name becomes the test's name, where gtest takes only letters, digits and underscores,
// and also part of the directory name.
INSTANTIATE_TEST_SUITE_P(Shapes, WavReadTest,
                         ::testing::Values(WavCase{"pcm16_mono", Encoding::Pcm16, 1, 22050, false},
                                           WavCase{"pcm16_stereo", Encoding::Pcm16, 2, 44100, false},
                                           WavCase{"float_mono", Encoding::Float32, 1, 48000, false},
                                           WavCase{"float_stereo", Encoding::Float32, 2, 8000, false},
                                           WavCase{"extensible_float", Encoding::Float32, 2, 44100, true},
                                           WavCase{"pcm8_mono", Encoding::Pcm8, 1, 11025, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadFile {
    const char* name;
    std::string bytes;
};

TEST(WavReadTest, RefusesBrokenFilesWithOneErrorNamingTheFile) {
    const std::string good = testaudio::WavBytes(testaudio::Sine(400, 1, 8000, 300.0f), 1, 8000);
    const std::string stereo3 = testaudio::WavBytes(testaudio::Sine(30, 1, 8000, 300.0f), 1, 8000);
    std::string threeChannels = stereo3;
    // Offset 22 follows 12 bytes of file header, 8 of chunk header and 2 of format tag, and holds
    // the low byte of the count. This relies on the format chunk coming first.
    threeChannels[22] = 3;  // channel count in the format chunk, now at odds with the block size
    // Sample rates far below any real file's made the converter ask for gigabytes.
    auto withRate = [&good](uint32_t rate) {
        std::string bytes = good;
        // The rate is stored with its low byte first: 384000 is 0x0005DC00 and becomes 00 DC 05
        // 00.
        for (int i = 0; i < 4; ++i) bytes[24 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
        return bytes;
    };
    // Ninety samples make ten whole frames of nine channels, so this header agrees with itself and
    // only the number of channels can be the reason to refuse it.
    std::string nineChannels = testaudio::WavBytes(std::vector<float>(90, 0.0f), 9, 8000);
    // The header_only case stops after 20 bytes, just where the fields of the format chunk would
    // begin.
    const BadFile cases[] = {
        {"text", "this is not a sound file at all"},
        {"empty", ""},
        {"truncated", good.substr(0, good.size() - 101)},
        {"header_only", good.substr(0, 20)},
        {"three_channels", threeChannels},
        {"nine_channels", nineChannels},
        {"one_hertz", withRate(1)},
        {"hundred_hertz", withRate(100)},
        {"too_fast", withRate(384000)},
    };
    const fs::path dir = testaudio::FreshDir("wav_bad");
    for (const BadFile& c : cases) {
        const fs::path path = dir / (std::string(c.name) + ".wav");
        testaudio::WriteFile(path, c.bytes);
        std::string error;
        EXPECT_FALSE(host::CheckSoundFile(path.string(), error)) << c.name;
        // Position 0 means that the message opens with the path; finding the path somewhere later
        // in the text is not enough.
        EXPECT_EQ(error.find(path.string() + ": "), 0u) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        host::AudioClip clip;
        EXPECT_FALSE(clip.Open(path.string(), error)) << c.name;
    }
    std::string error;
    EXPECT_FALSE(host::CheckSoundFile((dir / "missing.wav").string(), error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
}

// Takes samples through a WAV image in memory; the name mem.wav belongs to no file on disk. Float
// encoding keeps rounding to integers out of the result, so differences come from the conversion.
std::vector<float> Converted(const std::vector<float>& in, int channels, int from, int to) {
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    const std::string wav = testaudio::WavBytes(in, channels, from, Encoding::Float32);
    bytes->assign(wav.begin(), wav.end());
    std::vector<float> out;
    int outChannels = 0;
    std::string error;
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(host::DecodeSound(bytes, "mem.wav", to, out, outChannels, error)) << error;
    EXPECT_EQ(outChannels, channels);
    return out;
}

TEST(ResampleTest, KeepsDurationAndPitch) {
    const int from = 22050, to = 48000;
    // As many frames as the rate make exactly one second, so the output should have about 48000.
    const std::vector<float> in = testaudio::Sine(from, 1, from, 500.0f);
    const std::vector<float> out = Converted(in, 1, from, to);
    ASSERT_NEAR(static_cast<double>(out.size()), to, 2.0);
    // A 500 Hz tone still crosses zero upwards 500 times in its one second.
    int crossings = 0;
    // Each upward crossing adds 1. One at the very edge of the buffer has no neighbour to be seen
    // against, hence the tolerance of 1.
    for (size_t i = 1; i < out.size(); ++i) crossings += out[i - 1] < 0.0f && out[i] >= 0.0f;
    EXPECT_NEAR(crossings, 500, 1);
    // Stereo frames stay paired: the right channel is still the inverse of the left.
    const std::vector<float> st = Converted(testaudio::Sine(441, 2, 44100, 300.0f), 2, 44100, 48000);
    // 441 frames at 44100 Hz last 10 ms, which is 480 frames or 960 samples at 48000 Hz; the
    // tolerance of 4 samples is two stereo frames.
    ASSERT_NEAR(static_cast<double>(st.size()), 2.0 * 480.0, 4.0);
    for (size_t i = 0; i < st.size(); i += 2) ASSERT_NEAR(st[i], -st[i + 1], 1e-6f);
}

class ClipAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RegisterAudioHostTypes(host::TypeRegistry::Global());
        host::SetLogQuiet(false);
        root_ = testaudio::FreshDir("clip_assets");
        testaudio::WriteWav(root_ / "sounds/tone.wav", testaudio::Sine(11025, 2, 22050, 440.0f), 2, 22050);
        const std::string good = testaudio::WavBytes(testaudio::Sine(2000, 1, 8000, 300.0f), 1, 8000);
        // The header survives and still promises the full length, but the samples break off.
        testaudio::WriteFile(root_ / "sounds/cut.wav", good.substr(0, good.size() / 2));
        testaudio::WriteFile(root_ / "sounds/fake.wav", "{\"not\": \"audio\"}");
        Asset("tone", "sounds/tone.wav");
        Asset("cut", "sounds/cut.wav");
        Asset("fake", "sounds/fake.wav");
        Asset("absolute", (root_ / "sounds/tone.wav").string());
        // Climbs out of the root and back in to a sound file that is good in itself, as the
        // absolute path above also names a good one, so the refusal must come from the path.
        Asset("escape", "../clip_assets/sounds/tone.wav");
        Asset("missing", "sounds/none.wav");
        const fs::path outside = testaudio::FreshDir("clip_outside") / "tone.wav";
        testaudio::WriteWav(outside, testaudio::Sine(100, 1, 8000, 300.0f), 1, 8000);
        // The link's own path lies inside the root and looks harmless as text; only following it
        // shows that the file is outside.
        fs::create_symlink(outside, root_ / "sounds/link.wav");
        Asset("link", "sounds/link.wav");
        host::EngineConfig config;
        config.assetsRoot = root_.string();
        engine_ = std::make_unique<host::Engine>(config);
    }
    void TearDown() override {
        engine_.reset();
        host::SetLogQuiet(true);
    }
    // The file name goes into the JSON as it is, so it must not contain quotes or backslashes.
    void Asset(const std::string& name, const std::string& file) {
        testaudio::WriteFile(root_ / "data" / (name + ".json"), "{\"type\": \"AudioClip\", \"file\": \"" + file + "\"}");
    }
    // Loads data/NAME.json, which must load.
    std::shared_ptr<host::AudioClip> Load(const std::string& name) {
        std::string error;
        auto asset = engine_->Assets().LoadAsset("data/" + name + ".json", error);
        EXPECT_TRUE(asset) << error;
        // Gives null for an asset of another type as well as for a failed load, so callers assert
        // the result before using it.
        return std::dynamic_pointer_cast<host::AudioClip>(asset);
    }

    fs::path root_;
    std::unique_ptr<host::Engine> engine_;
};

TEST_F(ClipAssetTest, HeaderAtLoadSamplesOnRequestResampledToTheMixerRate) {
    auto clip = Load("tone");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->Error().empty());
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    // Counts frames, not single values: the stereo file holds 22050 values, and 11025 frames at
    // 22050 Hz give the half second above.
    EXPECT_EQ(clip->Samples(), 11025);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_FALSE(clip->IsDataLoaded());
    ASSERT_TRUE(clip->LoadAudioData(48000));
    EXPECT_EQ(clip->DataRate(), 48000);
    // Half a second at 48000 Hz is 24000 frames; the converter may be off by two at the ends.
    EXPECT_NEAR(static_cast<double>(clip->DataFrames()), 24000.0, 2.0);
    EXPECT_FALSE(clip->IsStreamed());
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    // A second request with another rate keeps what was read (voices may be reading it).
    EXPECT_TRUE(clip->LoadAudioData(44100));
    // The request succeeded although its rate was not granted, so a caller has to ask DataRate for
    // the rate it really got.
    EXPECT_EQ(clip->DataRate(), 48000);
}

// A short clip is decoded at its first play only: later plays (another source, a restart) sound
// from the samples kept in the clip, so even a file gone since still plays.
TEST_F(ClipAssetTest, PlaysAfterTheFirstUseTheSamplesDecodedThen) {
    auto clip = Load("tone");
    ASSERT_TRUE(clip);
    auto* first = engine_->CreateObject("First")->AddComponent<host::AudioSource>();
    first->clip = clip;
    first->Play();
    ASSERT_TRUE(first->IsPlaying());
    // The address of the buffer is remembered because decoding again into a new one could yield
    // equal values; an unchanged address shows that the samples stayed where they were.
    const float* samples = clip->Data().data();
    fs::remove(root_ / "sounds/tone.wav");
    auto* second = engine_->CreateObject("Second")->AddComponent<host::AudioSource>();
    second->clip = clip;
    // Covers a source that has never played the clip and then a restart of the first one, all with
    // the file already removed.
    for (host::AudioSource* source : {first, second, first}) {
        source->Stop();
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(clip->Data().data(), samples);
    }
    engine_->Frame(1.0f / 60.0f);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_TRUE(clip->Error().empty());
}

TEST_F(ClipAssetTest, BadFilesAndPathsRefuseTheAssetWithOneErrorLine) {
    for (const char* name : {"cut", "fake", "absolute", "escape", "missing", "link"}) {
        std::string error;
        EXPECT_EQ(engine_->Assets().LoadAsset("data/" + std::string(name) + ".json", error), nullptr) << name;
        // The message must open with the asset file and the field at fault, /file, so that the
        // reader knows which JSON to mend.
        EXPECT_EQ(error.find(engine_->Assets().DisplayPath("data/" + std::string(name) + ".json: /file: ")), 0u)
            << name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// A streamed clip hands an ended play's decoder to the next play: that decoder must give the very
// samples a freshly opened one would, whatever the last play left in it.
TEST(StreamedClipTest, AnEndedPlaysDecoderPlaysTheNextLikeANewOne) {
    host::SetLogQuiet(true);
    const auto dir = testaudio::FreshDir("recycled_stream");
    testaudio::WriteWav(dir / "tone.wav", testaudio::Sine(9600, 2, 24000, 300.0f), 2, 24000);
    const std::string ogg = SMOOCH_TEST_DATA_DIR "/../audio/fixtures/vorbis.ogg";
    // Streaming is set before Open, and the output rate is given through LoadAudioData before a
    // stream is opened.
    auto open = [](const std::string& file) {
        auto clip = std::make_shared<host::AudioClip>();
        clip->streaming = true;
        std::string error;
        EXPECT_TRUE(clip->Open(file, error)) << error;
        EXPECT_TRUE(clip->LoadAudioData(48000)) << file;
        return clip;
    };
    // The buffer is cut down to the frames Read delivered, so asking for 1 << 20 of them returns
    // all that is left of these short files, and a shorter result shows up in the vector's size.
    auto read = [](host::SoundDecoder& d, int frames, bool loop) {
        std::vector<float> out(static_cast<size_t>(frames) * static_cast<size_t>(d.OutChannels()));
        out.resize(static_cast<size_t>(d.Read(out.data(), frames, loop)) * static_cast<size_t>(d.OutChannels()));
        return out;
    };
    struct Case {
        const char* name;
        std::string file;
        int readBefore;  // frames the ended play read
        bool loopBefore;
        int64_t from;  // file frame the next play starts at
    };
    // The looped reads go past the end: the tone lasts 0.4 s, which is 19200 frames at 48000 Hz,
    // so after 30000 the decoder stands in a later pass and has to be set back.
    const Case cases[] = {
        {"vorbis, never read", ogg, 0, false, 0},
        {"vorbis, never read, then from a time", ogg, 0, false, 700},
        {"vorbis, part read", ogg, 3000, false, 0},
        {"vorbis, read to its end", ogg, 1 << 20, false, 0},
        {"vorbis, looped, then from a time", ogg, 30000, true, 700},
        {"wav, part read", (dir / "tone.wav").string(), 5000, false, 0},
        {"wav, looped, then from a time", (dir / "tone.wav").string(), 30000, true, 1234},
    };
    for (const Case& c : cases) {
        // Two clips on the same file: nothing is ever handed back to this one, so its decoder is a
        // new one to compare with.
        auto fresh = open(c.file);
        auto reused = open(c.file);
        std::unique_ptr<host::SoundDecoder> ended = reused->OpenStream(0);
        ASSERT_TRUE(ended) << c.name;
        read(*ended, c.readBefore, c.loopBefore);
        // Ownership moves into the clip on the next line; this pointer serves only to compare
        // addresses and is never followed.
        const host::SoundDecoder* kept = ended.get();
        reused->RecycleStream(std::move(ended));

        std::unique_ptr<host::SoundDecoder> again = reused->OpenStream(c.from);
        std::unique_ptr<host::SoundDecoder> first = fresh->OpenStream(c.from);
        ASSERT_TRUE(again && first) << c.name;
        EXPECT_EQ(again.get(), kept) << c.name << ": a new decoder was opened";
        const std::vector<float> expected = read(*first, 1 << 20, false);
        // Two empty results would be equal as well, so this makes sure that there was something to
        // compare.
        EXPECT_GT(expected.size(), 0u) << c.name;
        // Compared without tolerance, so anything the last play left behind, such as a wrong
        // position or old samples in the rate converter, makes the case fail.
        EXPECT_EQ(read(*again, 1 << 20, false), expected) << c.name;
    }
}

}  // namespace
