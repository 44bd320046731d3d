// WAV files in every supported shape, clips as data assets, refused paths and broken files, and
// the length kept through resampling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioTypes.h"
#include "host/audio/Resample.h"
#include "host/audio/WavFile.h"
#include "tests/host/audio/TestWav.h"

namespace {

namespace fs = std::filesystem;
using testaudio::Encoding;

struct WavCase {
    const char* name;
    Encoding encoding;
    int channels;
    int rate;
    bool extensible;
};

class WavReadTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavReadTest, ReadsHeaderAndSamples) {
    const WavCase& c = GetParam();
    const fs::path dir = testaudio::FreshDir(std::string("wav_") + c.name);
    const std::vector<float> written = testaudio::Sine(1000, c.channels, c.rate, 441.0f, 0.7f);
    testaudio::WriteWav(dir / "a.wav", written, c.channels, c.rate, c.encoding, c.extensible);

    host::WavInfo info;
    std::string error;
    ASSERT_TRUE(host::ReadWavInfo((dir / "a.wav").string(), info, error)) << error;
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.sampleRate, c.rate);
    EXPECT_EQ(info.frames, 1000);
    std::vector<float> read;
    ASSERT_TRUE(host::ReadWavSamples((dir / "a.wav").string(), info, read, error)) << error;
    ASSERT_EQ(read.size(), written.size());
    const float tolerance = c.encoding == Encoding::Float32 ? 0.0f : 1.0f / 16384.0f;
    for (size_t i = 0; i < read.size(); ++i) ASSERT_NEAR(read[i], written[i], tolerance) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Shapes, WavReadTest,
                         ::testing::Values(WavCase{"pcm16_mono", Encoding::Pcm16, 1, 22050, false},
                                           WavCase{"pcm16_stereo", Encoding::Pcm16, 2, 44100, false},
                                           WavCase{"float_mono", Encoding::Float32, 1, 48000, false},
                                           WavCase{"float_stereo", Encoding::Float32, 2, 8000, false},
                                           WavCase{"extensible_float", Encoding::Float32, 2, 44100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadFile {
    const char* name;
    std::string bytes;
};

TEST(WavReadTest, RefusesBrokenFilesWithOneErrorNamingTheFile) {
    const std::string good = testaudio::WavBytes(testaudio::Sine(400, 1, 8000, 300.0f), 1, 8000);
    const std::string stereo3 = testaudio::WavBytes(testaudio::Sine(30, 1, 8000, 300.0f), 1, 8000);
    std::string threeChannels = stereo3;
    threeChannels[22] = 3;  // channel count in the format chunk
    const BadFile cases[] = {
        {"text", "this is not a sound file at all"},
        {"empty", ""},
        {"truncated", good.substr(0, good.size() - 101)},
        {"header_only", good.substr(0, 20)},
        {"eight_bit", testaudio::WavBytes(testaudio::Sine(50, 1, 8000, 300.0f), 1, 8000, Encoding::Pcm8)},
        {"three_channels", threeChannels},
    };
    const fs::path dir = testaudio::FreshDir("wav_bad");
    for (const BadFile& c : cases) {
        const fs::path path = dir / (std::string(c.name) + ".wav");
        testaudio::WriteFile(path, c.bytes);
        host::WavInfo info;
        std::string error;
        EXPECT_FALSE(host::ReadWavInfo(path.string(), info, error)) << c.name;
        EXPECT_NE(error.find(path.string()), std::string::npos) << c.name << ": " << error;
    }
    host::WavInfo info;
    std::string error;
    EXPECT_FALSE(host::ReadWavInfo((dir / "missing.wav").string(), info, error));
}

TEST(ResampleTest, KeepsDurationAndPitch) {
    const int from = 22050, to = 48000;
    const std::vector<float> in = testaudio::Sine(from, 1, from, 500.0f);
    const std::vector<float> out = host::Resample(in, 1, from, to);
    ASSERT_EQ(out.size(), static_cast<size_t>(to));
    // A 500 Hz tone still crosses zero upwards 500 times in its one second.
    int crossings = 0;
    for (size_t i = 1; i < out.size(); ++i) crossings += out[i - 1] < 0.0f && out[i] >= 0.0f;
    EXPECT_NEAR(crossings, 500, 1);
    EXPECT_EQ(host::ResampledFrames(1001, 44100, 48000), 1090);
    // Stereo frames stay paired: the right channel is still the inverse of the left.
    const std::vector<float> st = host::Resample(testaudio::Sine(441, 2, 44100, 300.0f), 2, 44100, 48000);
    ASSERT_EQ(st.size(), 2u * 480u);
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
        testaudio::WriteFile(root_ / "sounds/cut.wav", good.substr(0, good.size() / 2));
        testaudio::WriteFile(root_ / "sounds/fake.wav", "{\"not\": \"audio\"}");
        Asset("tone", "sounds/tone.wav");
        Asset("cut", "sounds/cut.wav");
        Asset("fake", "sounds/fake.wav");
        Asset("absolute", (root_ / "sounds/tone.wav").string());
        Asset("escape", "../clip_assets/sounds/tone.wav");
        Asset("missing", "sounds/none.wav");
        const fs::path outside = testaudio::FreshDir("clip_outside") / "tone.wav";
        testaudio::WriteWav(outside, testaudio::Sine(100, 1, 8000, 300.0f), 1, 8000);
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
    void Asset(const std::string& name, const std::string& file) {
        testaudio::WriteFile(root_ / "data" / (name + ".json"), "{\"type\": \"AudioClip\", \"file\": \"" + file + "\"}");
    }
    // Loads data/NAME.json, which must load.
    std::shared_ptr<host::AudioClip> Load(const std::string& name) {
        std::string error;
        auto asset = engine_->Assets().LoadAsset("data/" + name + ".json", error);
        EXPECT_TRUE(asset) << error;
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
    EXPECT_EQ(clip->Samples(), 11025);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_FALSE(clip->IsDataLoaded());
    ASSERT_TRUE(clip->LoadAudioData(48000));
    EXPECT_EQ(clip->DataRate(), 48000);
    EXPECT_EQ(clip->DataFrames(), 24000);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    // A second request with another rate keeps what was read (voices may be reading it).
    EXPECT_TRUE(clip->LoadAudioData(44100));
    EXPECT_EQ(clip->DataRate(), 48000);
}

TEST_F(ClipAssetTest, BadFilesAndPathsRefuseTheAssetWithOneErrorLine) {
    for (const char* name : {"cut", "fake", "absolute", "escape", "missing", "link"}) {
        std::string error;
        EXPECT_EQ(engine_->Assets().LoadAsset("data/" + std::string(name) + ".json", error), nullptr) << name;
        EXPECT_EQ(error.find(engine_->Assets().DisplayPath("data/" + std::string(name) + ".json: /file: ")), 0u)
            << name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
