// Random draws of sound definitions and the catalogue's look-ups and preloading.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "audio/AudioCategory.h"
#include "audio/AudioData.h"
#include "host/AssetDatabase.h"
#include "tests/audio/AudioFixture.h"

namespace {

using testaudio::AudioFixture;

// The fixture's engine serves here for loading assets from its folder; the other definitions and
// catalogues are filled in by hand, so no frame has to run.
class AudioDataTest : public AudioFixture {};

TEST_F(AudioDataTest, VolumeIsClampedPitchIsNotDelayTakesBoundsInEitherOrder) {
    struct Case {
        float volume, volumeVariant;
        float lo, hi;       // range of the draws
        float pinned;       // a value many draws land on exactly
    };
    // A draw lies within volume plus or minus the variant and is then clamped to 0..1. For 0.9 and
    // 0.3 the raw range is 0.6 to 1.2, so about a third of the draws land on 1; for 0.1 and 0.5 it
    // is -0.4 to 0.6, and about 40 % land on 0.
    for (const Case c : {Case{0.9f, 0.3f, 0.6f, 1.0f, 1.0f}, Case{0.1f, 0.5f, 0.0f, 0.6f, 0.0f}}) {
        audio::AudioData def;
        def.volume = c.volume;
        def.volumeVariant = c.volumeVariant;
        int pinned = 0;
        for (int i = 0; i < 2000; ++i) {
            const float v = def.Volume();
            ASSERT_GE(v, c.lo - 1e-6f);
            ASSERT_LE(v, c.hi + 1e-6f);
            // Exact comparison is right here, because clamping yields the bound itself. Either
            // share is far above the 200 of 2000 asked for below.
            pinned += v == c.pinned;
        }
        EXPECT_GT(pinned, 200) << "volume " << c.volume;
    }
    audio::AudioData def;
    def.pitch = 0.2f;
    def.pitchVariant = 0.5f;
    // The larger bound comes first on purpose; the draws must still fall between 0.1 and 0.3.
    def.delay = {0.3f, 0.1f};
    float lowestPitch = 1.0f;
    for (int i = 0; i < 2000; ++i) {
        lowestPitch = std::min(lowestPitch, def.Pitch());
        const float d = def.Delay();
        ASSERT_GE(d, 0.1f - 1e-6f);
        ASSERT_LE(d, 0.3f + 1e-6f);
    }
    // Pitch 0.2 with variant 0.5 reaches down to -0.3. About one draw in twenty is below -0.25, so
    // 2000 draws practically must hit it, unless the pitch were clamped at 0.
    EXPECT_LT(lowestPitch, -0.25f);
}

TEST_F(AudioDataTest, ClipsAreDrawnUniformly) {
    audio::AudioData def;
    EXPECT_EQ(def.Clip(), nullptr);
    for (int i = 0; i < 3; ++i) def.clips.push_back(host::AudioClip::FromSamples({0.0f}, 1, 8000));
    std::map<const host::AudioClip*, int> counts;
    for (int i = 0; i < 3000; ++i) ++counts[def.Clip().get()];
    ASSERT_EQ(counts.size(), 3u);
    // Each clip expects 1000 draws with a standard deviation of about 26, so a margin of 120
    // leaves chance failures very unlikely.
    for (const auto& [clip, n] : counts) EXPECT_NEAR(n, 1000, 120);
    def.clips.resize(1);
    EXPECT_EQ(def.Clip(), def.clips[0]);
}

TEST_F(AudioDataTest, CatalogueLookUpsAndPreloading) {
    std::string error;
    auto category = std::dynamic_pointer_cast<audio::AudioCategory>(engine_->Assets().LoadAsset("data/category.json", error));
    ASSERT_TRUE(category) << error;
    const auto click = std::dynamic_pointer_cast<audio::AudioData>(engine_->Assets().LoadAsset("data/click.json", error));
    // This compares pointers: the catalogue's reference and the direct load of the same path must
    // give one shared object.
    EXPECT_EQ((*category)["Click"], click);
    EXPECT_EQ((*category)["click"], nullptr);     // keys are exact
    EXPECT_EQ((*category)["listonly"], nullptr);  // in the list, not in the name table
    EXPECT_EQ((*category)[0], click);
    // The list has two entries, so -1 and 2 are the nearest indices outside it, and both give
    // null.
    EXPECT_EQ((*category)[-1], nullptr);
    EXPECT_EQ((*category)[2], nullptr);
    EXPECT_EQ(click->Name(), "click");

    // Loading the asset alone does not read the samples; the catalogue's Load does.
    ASSERT_FALSE(click->clips[0]->IsDataLoaded());
    category->Load();
    EXPECT_TRUE(category->IsAudioClipsLoaded());
    EXPECT_TRUE(click->clips[0]->IsDataLoaded());

    audio::AudioCategory empty;
    empty.Load();
    EXPECT_TRUE(empty.IsAudioClipsLoaded());
    empty.Load();
    EXPECT_TRUE(empty.IsAudioClipsLoaded());
}

TEST_F(AudioDataTest, DictionaryOnlyEntriesAreNotPreloaded) {
    audio::AudioCategory category;
    auto listed = Def(0.1f);
    auto named = std::make_shared<audio::AudioData>();
    named->clips.push_back(std::make_shared<host::AudioClip>());  // would log if it were read
    category.audioDataList = {listed};
    category.audioDataDictionaryKeys = {"Named", "Listed"};
    category.audioDataDictionaryValues = {named, listed};
    std::string error;
    // OnLoaded pairs the two parallel lists into the name table, so it has to run before the
    // look-ups by name below.
    ASSERT_TRUE(category.OnLoaded(host::AssetDatabase("assets"), error)) << error;
    // The fixture silences the log. It must be on during the capture, or an empty result would
    // prove nothing.
    host::SetLogQuiet(false);
    ::testing::internal::CaptureStderr();
    category.Load();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    host::SetLogQuiet(true);
    EXPECT_EQ(category["Named"], named);
    EXPECT_EQ(category["Listed"], listed);
}

TEST_F(AudioDataTest, MismatchedOrRepeatedKeysRefuseTheCatalogue) {
    const host::AssetDatabase assets("assets");
    audio::AudioCategory category;
    auto a = Def(0.1f), b = Def(0.1f);
    std::string error;
    category.audioDataDictionaryKeys = {"A", "B", "C"};
    category.audioDataDictionaryValues = {a, b};
    EXPECT_FALSE(category.OnLoaded(assets, error));
    EXPECT_EQ(error, "/audioDataDictionaryKeys: 3 keys for 2 definitions");
    // The counts agree now, so the check gets as far as the repeat. The error names index 1, the
    // second "A".
    category.audioDataDictionaryKeys = {"A", "A"};
    EXPECT_FALSE(category.OnLoaded(assets, error));
    EXPECT_EQ(error, "/audioDataDictionaryKeys/1: key \"A\" repeated");
}

}  // namespace
