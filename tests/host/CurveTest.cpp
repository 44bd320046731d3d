// Authored curves: evaluation between, before and after the keys, and the curve field as the
// loader reads it, with one error line per kind of bad curve.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/AssetDatabase.h"
#include "host/Curve.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"

namespace {

namespace fs = std::filesystem;
using host::Curve;
using host::CurveKey;
using host::CurveWrap;

// Slope 1 everywhere: the Hermite segments reproduce the line, so the value reads the time.
Curve Ramp(CurveWrap pre, CurveWrap post) { return Curve{{{0, 0, 1, 1}, {1, 1, 1, 1}}, pre, post}; }

// `what` names the case in the failure message, since all cases share one expectation.
struct EvalCase {
    const char* what;
    Curve curve;
    float time;
    float value;
};

TEST(CurveTest, EvaluatesBetweenBeforeAndAfterItsKeys) {
    // With zero slopes a segment from 0 to 1 follows 3u² - 2u³: at u = 0.25 that is 0.1875 -
    // 0.03125 = 0.15625, and at the midpoint 0.5.
    const Curve flat{{{0, 0, 0, 0}, {1, 1, 0, 0}}, CurveWrap::Clamp, CurveWrap::Clamp};
    // The second segment runs from time 1 to 3, so time 2 is its midpoint, and flat tangents give
    // the mean of 10 and 0, which is 5.
    const Curve hill{{{0, 0, 0, 0}, {1, 10, 0, 0}, {3, 0, 0, 0}}, CurveWrap::Clamp, CurveWrap::Clamp};
    // The span is 1 long, so looping keeps the fractional part: 3.5 reads at 0.5, and -0.25 wraps
    // forward to 0.75.
    const Curve loop = Ramp(CurveWrap::Loop, CurveWrap::Loop);
    // Odd spans run backwards: 1.25 reads at 2 - 1.25 = 0.75, 2.25 runs forward again at 0.25, and
    // -0.25 mirrors to 0.25.
    const Curve pingPong = Ramp(CurveWrap::PingPong, CurveWrap::PingPong);
    // Its span starts at 1 and is 2 long, so 3.5 wraps to 1.5, where the line reads 0.5. Wrapping
    // from 0 instead of from the first key would give another value.
    const Curve late{{{1, 0, 1, 1}, {3, 2, 1, 1}}, CurveWrap::Clamp, CurveWrap::Loop};
    const EvalCase cases[] = {
        {"no keys", Curve{}, 0.5f, 0.0f},
        {"one key before", Curve{{{0.5f, 3, 9, 9}}}, -1.0f, 3.0f},
        {"one key after, looping", Curve{{{0.5f, 3, 9, 9}}, CurveWrap::Loop, CurveWrap::Loop}, 7.0f, 3.0f},
        {"slopes on the line", Ramp(CurveWrap::Clamp, CurveWrap::Clamp), 0.25f, 0.25f},
        // Slopes are per unit of time: over an interval of 2 they still make the straight line.
        {"slopes over a long interval", Curve{{{0, 0, 1, 1}, {2, 2, 1, 1}}}, 0.5f, 0.5f},
        {"flat tangents, midpoint", flat, 0.5f, 0.5f},
        {"flat tangents ease in", flat, 0.25f, 0.15625f},
        {"second segment", hill, 2.0f, 5.0f},
        {"on a key", hill, 1.0f, 10.0f},
        {"clamped before", flat, -1.0f, 0.0f},
        {"clamped after", flat, 2.0f, 1.0f},
        {"loop after", loop, 1.25f, 0.25f},
        {"loop many spans after", loop, 3.5f, 0.5f},
        {"loop before", loop, -0.25f, 0.75f},
        {"loop of a span not starting at 0", late, 3.5f, 0.5f},
        {"loop after, clamped before", late, 0.0f, 0.0f},
        {"ping-pong on the way back", pingPong, 1.25f, 0.75f},
        {"ping-pong forth again", pingPong, 2.25f, 0.25f},
        {"ping-pong before", pingPong, -0.25f, 0.25f},
    };
    for (const EvalCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << c.what;
}

// An end key takes the slope to its only neighbour: (2 - 0) / 1 = 2 at the first and 0 at the
// last. The middle key takes the slope from the key before to the key after, (2 - 0) / (3 - 0) =
// 2/3, not the mean of the two segment slopes, which would be 1.
TEST(CurveTest, SmoothTangentsFollowTheNeighbours) {
    Curve curve{{{0, 0}, {1, 2}, {3, 2}}};
    for (size_t i = 0; i < curve.keys.size(); ++i) curve.SmoothTangents(i);
    EXPECT_EQ(curve.keys[0], (CurveKey{0, 0, 2, 2}));
    EXPECT_EQ(curve.keys[1], (CurveKey{1, 2, 2.0f / 3.0f, 2.0f / 3.0f}));
    EXPECT_EQ(curve.keys[2], (CurveKey{3, 2, 0, 0}));
}

// The smallest component with a curve, so the loader's curve reading is tested without any game
// type.
class CurveProbe : public host::Component {
public:
    Curve curve;
};

// Each case is one scene under a folder of its own, with a CurveProbe whose curve is the case's.
class CurveLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scenes name this type and field as text, so both must be registered before a scene
        // is loaded.
        host::TypeRegistry::Global().Add<CurveProbe>("CurveProbe").Field("curve", &CurveProbe::curve);
        host::SetLogQuiet(true);
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes whole.
        root = fs::temp_directory_path() / ("smooch-curve-" + std::to_string(::getpid()));
        fs::create_directories(root / "scenes");
    }
    void TearDown() override { fs::remove_all(root); }

    // `curve` is spliced in as raw JSON, so a case can supply a value of the wrong shape. The
    // returned path is relative to root, as LoadScene is given it.
    std::string WriteScene(const std::string& name, const std::string& curve) {
        const std::string path = "scenes/" + name + ".json";
        std::ofstream(root / path) << R"({"name": "S", "objects": [{"name": "O", "components": [)"
                                   << R"({"type": "CurveProbe", "curve": )" << curve << "}]}]}";
        return path;
    }

    fs::path root;
};

// The outer keys carry no tangents and get the slope to their neighbour: (1 - 0) / 0.5 = 2 and (0
// - 1) / 0.5 = -2. The middle key keeps the tangents it was given.
TEST_F(CurveLoadTest, KeysWithoutTangentsAreSmoothedAndWrapModesRead) {
    host::EngineConfig config;
    config.assetsRoot = root.string();
    host::Engine engine(config);
    std::string error;
    const auto scene = engine.Assets().LoadScene(
        WriteScene("good", R"({"keys": [[0, 0], [0.5, 1, 0, 0], [1, 0]], "postWrap": "Loop"})"), error);
    ASSERT_TRUE(scene) << error;
    const Curve& curve = engine.Instantiate(*scene->objects)->GetComponent<CurveProbe>()->curve;
    EXPECT_EQ(curve.keys, (std::vector<CurveKey>{{0, 0, 2, 2}, {0.5f, 1, 0, 0}, {1, 0, -2, -2}}));
    // The scene gives no preWrap, so this is the default.
    EXPECT_EQ(curve.preWrap, CurveWrap::Clamp);
    EXPECT_EQ(curve.postWrap, CurveWrap::Loop);
    // Time 1.5 loops back to 0.5, the middle key, with value 1; a clamped curve would stay at the
    // last key's 0.
    EXPECT_NEAR(curve.Evaluate(1.5f), 1.0f, 1e-6f);
}

struct BadCurve {
    const char* curve;
    const char* pointer;  // below the curve field
    const char* message;
};

// The cases cover the curve's own shape, its keys, number types, float range, strictly rising
// times and wrap names. Equal times count as out of order, as the case with two keys at 1 shows.
TEST_F(CurveLoadTest, BadCurvesFailAtTheKeyWithOneLine) {
    const BadCurve cases[] = {
        {R"([[0, 0]])", "", R"(expected a curve {"keys": [...]}, got an array of 1 values)"},
        {R"({"keys": [], "wrap": "Loop"})", "/wrap", R"(unknown key "wrap")"},
        {R"({"postWrap": "Loop"})", "", R"(missing "keys")"},
        {R"({"keys": 3})", "/keys", "expected an array of keys, got 3"},
        {R"({"keys": [[0, 0], [1, 1, 0]]})", "/keys/1",
         "expected a key [time, value] or [time, value, inTangent, outTangent], got an array of 3 values"},
        {R"({"keys": [[0, "up"]]})", "/keys/0/1", R"(expected number, got "up")"},
        {R"({"keys": [[0, 0, 1e39, 0]]})", "/keys/0/2", "number 1e+39 out of range"},
        {R"({"keys": [[0, 0], [1, 1], [1, 2]]})", "/keys/2", "key time 1 is not after the previous key's 1"},
        {R"({"keys": [[0.5, 0], [0.25, 1]]})", "/keys/1", "key time 0.25 is not after the previous key's 0.5"},
        {R"({"keys": [], "preWrap": "Bounce"})", "/preWrap",
         R"(expected one of Clamp, Loop, PingPong, got "Bounce")"},
    };
    host::AssetDatabase db(root.string());
    // Numbers the scene files, so that no case loads a file written for another.
    int n = 0;
    for (const BadCurve& c : cases) {
        const std::string file = WriteScene("bad" + std::to_string(n++), c.curve);
        std::string error;
        EXPECT_FALSE(db.LoadScene(file, error)) << c.curve;
        // The whole text is compared, so the place matters as much as the message: for the second
        // case it ends in `/components/0/curve/wrap: unknown key "wrap"`. An empty pointer means
        // that the error is reported at the curve itself.
        EXPECT_EQ(error, root.string() + "/" + file + ": /objects/0 \"O\"/components/0/curve" + c.pointer + ": " + c.message);
    }
}

}  // namespace
