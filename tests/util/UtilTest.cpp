// Vector, text, list and layer helpers; the haptic service; localization; navigation sampling.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "host/services/Localization.h"
#include "host/services/NavMesh.h"
#include "util/HapticManager.h"
#include "util/LayerMaskUtils.h"
#include "util/ListUtils.h"
#include "util/NavMeshUtils.h"
#include "util/Register.h"
#include "util/TextUtils.h"
#include "util/VectorUtils.h"

namespace {

namespace fs = std::filesystem;
using util::VectorUtils;

// Both components are compared even when x is off, because EXPECT_NEAR does not stop the test; a
// failure is reported at these lines, not at the caller's.
void ExpectNear(host::Vec2 a, host::Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}

TEST(VectorUtilsTest, AnglesAndLengths) {
    EXPECT_NEAR(VectorUtils::GetDeg({0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(VectorUtils::GetDeg({-1, 0}), 180.0f, 1e-4f);
    // The zero vector has no direction, so its angle is pinned to exactly 0.
    EXPECT_EQ(VectorUtils::GetRad({0, 0}), 0.0f);

    struct Case {
        host::Vec2 v;
        float limit;
        host::Vec2 clamped;
    };
    // {3, 4} has length 5: limit 2 scales it by 2/5 to {1.2, 1.6}, limit 10 leaves it alone, and
    // limit -1 scales it by -1/5, which turns it round.
    for (Case c : {Case{{3, 4}, 2, {1.2f, 1.6f}}, Case{{3, 4}, 10, {3, 4}}, Case{{3, 4}, -1, {-0.6f, -0.8f}}}) {
        host::Vec2 v = c.v;
        VectorUtils::ClampMag(v, c.limit);
        ExpectNear(v, c.clamped);
    }
    host::Vec2 zero{0, 0};
    // With no direction to keep, the new length goes along +x, in line with the angle of 0
    // expected above.
    VectorUtils::SetMag(zero, 5);
    ExpectNear(zero, {5, 0});
    host::Vec2 up{0, 2};
    VectorUtils::SetDeg(up, 0);
    ExpectNear(up, {2, 0});
    // (25 - 10) / (20 - 10) = 1.5 and 10 + -0.5 * 10 = 5: neither direction of the mapping clamps
    // to the range.
    EXPECT_NEAR(VectorUtils::PercentOf({10, 20}, 25), 1.5f, 1e-6f);
    EXPECT_NEAR(VectorUtils::PercentBy({10, 20}, -0.5f), 5.0f, 1e-6f);

    host::Random random(3);
    for (int i = 0; i < 200; ++i) {
        const float r = VectorUtils::Random(random, {2, 3});
        EXPECT_TRUE(r >= 2 && r <= 3);
    }
}

TEST(TextUtilsTest, ShortNumbersAndClock) {
    // The unit is picked before rounding, so 999999 stays in K and reads 1000.0K. The tie 1.25
    // rounds up to 1.3, negative numbers are not shortened, and INT64_MAX is written out in full.
    const std::pair<int64_t, const char*> numbers[] = {
        {999, "999"},          {-5000, "-5000"},        {1000, "1.0K"},
        {1500, "1.5K"},        {1250, "1.3K"},          {999999, "1000.0K"},
        {1000000, "1.0M"},     {2345678, "2.3M"},       {1000000000, "1.0B"},
        {1000000000000, "1.0T"}, {INT64_MAX, "9223372036854775807"},
    };
    for (const auto& [n, text] : numbers) EXPECT_EQ(util::TextUtils::Parse(n), text) << n;

    // Minutes never roll over into hours. Division truncates towards zero and both parts keep
    // their sign: -65 gives -1 minute and -5 seconds, hence "-1:-05".
    const std::pair<int32_t, const char*> clocks[] = {
        {0, "0:00"}, {59, "0:59"}, {61, "1:01"}, {600, "10:00"}, {3600, "60:00"}, {-5, "0:-05"}, {-65, "-1:-05"},
    };
    for (const auto& [s, text] : clocks) EXPECT_EQ(util::TextUtils::SecToTime(s), text) << s;

    // ß has no single-letter capital in the expected text and stays as it is, while accented
    // Latin, Cyrillic and Greek letters change.
    EXPECT_EQ(util::TextUtils::ToUpper("kiss ça été ÿ ß жёлтый αβ"), "KISS ÇA ÉTÉ Ÿ ß ЖЁЛТЫЙ ΑΒ");
}

TEST(LayerAndListTest, IncludesAndRandomPick) {
    const int32_t mask = (1 << 0) | (1 << 8);
    EXPECT_TRUE(util::LayerMaskUtils::Includes(mask, 0));
    EXPECT_TRUE(util::LayerMaskUtils::Includes(mask, 8));
    EXPECT_FALSE(util::LayerMaskUtils::Includes(mask, 3));
    EXPECT_TRUE(util::LayerMaskUtils::Includes(mask, 40)) << "low five bits: layer 40 tests bit 8";
    // With all 32 bits set, layer 30 is included but layer 31 is not: its bit is the sign bit of
    // the int32_t mask.
    EXPECT_FALSE(util::LayerMaskUtils::Includes(-1, 31));
    EXPECT_TRUE(util::LayerMaskUtils::Includes(-1, 30));

    host::Random random(1);
    const std::vector<int> one{7};
    const std::vector<int> none;
    // One element makes the pick certain whatever the generator yields; an empty or null list
    // gives the element type's default, 0. The null call names <int> because nullptr offers
    // nothing to deduce it from.
    EXPECT_EQ(util::ListUtils::Random(random, &one), 7);
    EXPECT_EQ(util::ListUtils::Random(random, &none), 0);
    EXPECT_EQ(util::ListUtils::Random<int>(random, nullptr), 0);
}

class ServicesTest : public ::testing::Test {
protected:
    // Runs before each test, so within one process the registrations are repeated and have to
    // tolerate that.
    void SetUp() override {
        util::RegisterUtilTypes(host::TypeRegistry::Global());
        host::RegisterNavMeshTypes(host::TypeRegistry::Global());
        host::SetLogQuiet(true);
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/smooch-util-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Closes the trace before reading it, so call it after the last event a test wants to see. The
    // test must have made `engine` and opened the trace in `dir`.
    std::string ReadTrace() {
        engine->GetTrace().Close();
        std::ifstream in(dir / "trace.jsonl");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    std::unique_ptr<host::Engine> engine;
};

TEST_F(ServicesTest, HapticServiceIsMadeOnceAndSwitchedByItsEnabledFlag) {
    engine = std::make_unique<host::Engine>(host::EngineConfig{SMOOCH_ASSETS_DIR, "", 0});
    std::string error;
    ASSERT_TRUE(engine->GetTrace().Open((dir / "trace.jsonl").string(), error));
    util::HapticManager* first = util::HapticManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Object().SurvivesSceneLoad());
    EXPECT_EQ(util::HapticManager::Instance(), first);

    first->Trigger(util::HapticKind::LightImpact);
    first->Trigger(util::HapticKind::None);
    first->SetEnabled(false);
    // Triggered while disabled, so it must leave no event; the frame that follows gives a late one
    // the chance to show up.
    first->Trigger(util::HapticKind::HeavyImpact);
    engine->Frame(1.0f / 60);
    const std::string trace = ReadTrace();
    EXPECT_NE(trace.find(R"("ev":"haptic","kind":"light impact")"), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("ev":"haptic","kind":"none")"), std::string::npos);
    EXPECT_EQ(trace.find("heavy impact"), std::string::npos);
}

TEST_F(ServicesTest, LocalizationReadsTheLanguageTableAndFixesRightToLeft) {
    fs::create_directories(dir / "assets/locale");
    std::ofstream(dir / "assets/locale/en.json") << R"({"strings": {"next": "NEXT"}})";
    std::ofstream(dir / "assets/locale/he.json") << R"({"strings": {"next": "הבא 3"}})";
    std::ofstream(dir / "assets/locale/xx.json") << R"({"strings": {"next": 5}})";
    engine = std::make_unique<host::Engine>(host::EngineConfig{(dir / "assets").string(), "", 0});
    auto& loc = engine->Service<host::Localization>();
    loc.SetLanguage("en");
    EXPECT_EQ(util::TextUtils::Loc("next").value_or("?"), "NEXT");
    EXPECT_FALSE(util::TextUtils::Loc("missing").has_value());
    loc.SetLanguage("he");
    EXPECT_EQ(util::TextUtils::Loc("next").value_or("?"), "3 אבה") << "reversed, digits kept";
    loc.SetLanguage("de");
    EXPECT_EQ(util::TextUtils::Loc("next").value_or("?"), "NEXT") << "no table: English";
    loc.SetLanguage("xx");
    // Unlike a language without a table, a table whose entry is not a string does not fall back to
    // English.
    EXPECT_FALSE(util::TextUtils::Loc("next").has_value()) << "a bad table reads empty";
    loc.SetLanguage("../en");
    EXPECT_EQ(util::TextUtils::Loc("next").value_or("?"), "NEXT") << "a language never names a path";

    EXPECT_EQ(host::Localization::FixRightToLeft("plain text"), "plain text");
    // The order of the whole text is reversed, but the runs "12.5" and "go" keep their own reading
    // order.
    EXPECT_EQ(host::Localization::FixRightToLeft("שלב 12.5 go"), "go 12.5 בלש");
}

TEST_F(ServicesTest, NavigationSamplingFindsTheNearestWalkablePoint) {
    engine = std::make_unique<host::Engine>();
    auto data = std::make_shared<host::NavMeshData>();
    data->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    const host::AssetDatabase assets("assets");
    std::string error;
    // Position 5 holds 7 while there are only three vertices; the error names that position and
    // the bad index.
    data->triangles = {0, 1, 2, 0, 1, 7};
    EXPECT_FALSE(data->OnLoaded(assets, error));
    EXPECT_EQ(error, "/triangles/5: no vertex 7");
    data->triangles = {0, 1, 2};
    EXPECT_TRUE(data->OnLoaded(assets, error));
    host::GameObject* floor = engine->CreateObject("floor");
    // The vertices lie at y = 0 in the object's space, so this lifts the walkable surface to y =
    // 1.
    floor->SetLocalPosition({0, 1, 0});
    auto* surface = floor->AddComponent<host::NavMeshSurface>();
    surface->mesh = data;
    surface->SetEnabled(false);
    surface->SetEnabled(true);  // registers with the mesh as it would on load

    host::Vec3 hit;
    // (2, 2) is inside the triangle and the query is 0.5 above it, within the distance of 1, so it
    // drops to y = 1. From y = 5 the gap is 4 and sampling fails.
    ASSERT_TRUE(engine->Service<host::NavMesh>().SamplePosition({2, 1.5f, 2}, 1.0f, hit));
    EXPECT_NEAR(glm::distance(hit, host::Vec3(2, 1, 2)), 0.0f, 1e-5f);
    EXPECT_FALSE(engine->Service<host::NavMesh>().SamplePosition({2, 5, 2}, 1.0f, hit));

    host::Vec3 point;
    // The point is random, but the surface is flat, so only its height can be checked.
    EXPECT_TRUE(util::NavMeshUtils::RandomPoint({2, 1, 2}, 1.0f, point));
    EXPECT_NEAR(point.y, 1.0f, 1e-5f);
    EXPECT_FALSE(util::NavMeshUtils::RandomPoint({50, 50, 50}, 1.0f, point));
    // A failed search overwrites the earlier result with zero.
    EXPECT_EQ(point, host::Vec3(0.0f));
}

}  // namespace
