// Controller files: the fixture parses into the expected layers and channels; malformed files
// give one error line naming the file and the JSON pointer.

#include <gtest/gtest.h>

#include <string>

#include "host/AssetDatabase.h"
#include "host/DataAsset.h"
#include "host/Log.h"
#include "host/anim/AnimatorController.h"
#include "host/anim/Register.h"

namespace {

// These tests check how a controller file becomes a definition and what is reported when it can't.
// One path goes through the asset database: LoadAsset gives an AnimatorController, whose
// Definition parses the file it names and leaves any failure in Error(). The other hands JSON text
// straight to ParseControllerText, which needs no file on disk. The types are registered in SetUp,
// before a test body loads anything, and gtest builds a new fixture, and so a new database, for
// each test.
class AnimatorControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RegisterAnimationTypes(host::TypeRegistry::Global());
        host::SetLogQuiet(true);
    }
    host::AssetDatabase db{SMOOCH_ANIM_TEST_DATA_DIR};
};

TEST_F(AnimatorControllerTest, TheCoupleControllerLoadsThroughTheAssetDatabase) {
    std::string error;
    // The cast gives null both when loading failed and when the asset is of another type, so the
    // assertion below covers both before the pointer is used.
    auto asset = std::dynamic_pointer_cast<host::AnimatorController>(db.LoadAsset("data/couple.json", error));
    ASSERT_TRUE(asset) << error;
    auto def = asset->Definition(db);
    ASSERT_TRUE(def) << asset->Error();
    ASSERT_EQ(def->layers.size(), 3u);
    EXPECT_EQ(def->layers[1].name, "Kiss Layer");
    // FindState gives an index, so 0 is a valid find and the check is for not negative, rather
    // than for true.
    EXPECT_GE(def->layers[0].FindState("SuccessAni"), 0);
    EXPECT_GE(def->layers[0].FindState("FailedAni"), 0);
    EXPECT_GE(def->layers[1].FindState("KissInBed"), 0);
    EXPECT_GE(def->layers[2].FindState("KissInBed"), 0);
    // A state refers to its clip by index into the definition's own list. Index 1 is the layer's
    // second state in file order, so reordering the states in the fixture changes which clip is
    // checked here.
    const host::AnimationClip& kiss = def->clips[static_cast<size_t>(def->layers[1].states[1].clip)];
    ASSERT_EQ(kiss.events.size(), 1u);
    EXPECT_EQ(kiss.events[0].function, "KissEndEvent");
    EXPECT_FLOAT_EQ(kiss.events[0].time, kiss.length);
    // Body (scale.y, rotation.x, position.y) and Body/Head (position.z, rotation x/y/z).
    EXPECT_EQ(def->nodes.size(), 2u);
    // Each animated axis is a channel of its own: 3 on Body and 4 on Body/Head make 7.
    EXPECT_EQ(def->channels.size(), 7u);
    // This compares pointers, so a second parse with equal contents would still fail.
    EXPECT_EQ(asset->Definition(db), def) << "parsed once and kept";
}

TEST_F(AnimatorControllerTest, MalformedControllersNameThePlace) {
    struct Case {
        const char* json;
        const char* pointer;
    };
    // A wrong value is reported at the value itself, but something absent at the object that lacks
    // it: a transition with neither exit time nor conditions gives "/layers/0/transitions/0". Of
    // two clashing entries the later one is named, as with keys at 0.5 and 0.5, which give
    // "keys/1/0". The rows on parameters and clips leave "layers" empty, an error in its own
    // right, so they also require those sections to be checked before the layers.
    const Case cases[] = {
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}]}], "extra": 1})", "/extra"},
        {R"({"layers": []})", "/layers"},
        {R"({"layers": [{"name": "L", "states": []}]})", "/layers/0/states"},
        {R"({"layers": [{"name": "L", "weight": 2, "states": [{"name": "A"}]}]})", "/layers/0/weight"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}]})", "/layers/0/states/1/name"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "Nope"}]}]})", "/layers/0/states/0/clip"},
        {R"({"layers": [{"name": "L", "defaultState": "B", "states": [{"name": "A"}]}]})", "/layers/0/defaultState"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})", "/layers/0/transitions/0/to"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A"}]}]})",
         "/layers/0/transitions/0"},
        {R"({"parameters": [{"name": "F", "type": "float"}],
             "layers": [{"name": "L", "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "F", "equals": true}]}]}]})",
         "/layers/0/transitions/0/conditions/0/equals"},
        {R"({"parameters": [{"name": "B", "type": "bool"}],
             "layers": [{"name": "L", "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "B"}]}]}]})",
         "/layers/0/transitions/0/conditions/0"},
        {R"({"parameters": [{"name": "P", "type": "int"}], "layers": []})", "/parameters/0/type"},
        {R"({"clips": [{"name": "C", "length": 0}], "layers": []})", "/clips/0/length"},
        {R"({"clips": [{"name": "C", "length": 1, "tracks": [{"node": "Head", "property": "colour", "keys": [[0, 1]]}]}],
             "layers": []})", "/clips/0/tracks/0/property"},
        {R"({"clips": [{"name": "C", "length": 1, "tracks": [{"node": "Head", "property": "position.z",
             "keys": [[0, 1], [2, 0]]}]}], "layers": []})", "/clips/0/tracks/0/keys/1/0"},
        {R"({"clips": [{"name": "C", "length": 1, "tracks": [{"node": "Head", "property": "position.z",
             "keys": [[0.5, 1], [0.5, 0]]}]}], "layers": []})", "/clips/0/tracks/0/keys/1/0"},
        {R"({"clips": [{"name": "C", "length": 1, "tracks": [{"node": "Head", "property": "position",
             "keys": [[0, 1]]}]}], "layers": []})", "/clips/0/tracks/0/keys/0/1"},
        {R"({"clips": [{"name": "C", "length": 1, "tracks": [
             {"node": "Head", "property": "position", "keys": [[0, [0, 0, 0]]]},
             {"node": "Head", "property": "position.z", "keys": [[0, 1]]}]}], "layers": []})",
         "/clips/0/tracks/1/property"},
        {R"({"clips": [{"name": "C", "length": 1, "tracks": [{"node": "Body//Head", "property": "scale",
             "keys": [[0, [1, 1, 1]]]}]}], "layers": []})", "/clips/0/tracks/0/node"},
        {R"({"clips": [{"name": "C", "length": 1, "events": [{"time": 1.5, "function": "End"}]}], "layers": []})",
         "/clips/0/events/0/time"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(host::ParseControllerText(c.json, "anim/x.json", error)) << c.json;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The closing ": " makes the pointer match in full: "/layers" doesn't pass for
        // "/layers/0/states".
        EXPECT_EQ(error.rfind(std::string("anim/x.json: ") + c.pointer + ": ", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(AnimatorControllerTest, ASyntaxErrorNamesTheLine) {
    std::string error;
    EXPECT_FALSE(host::ParseControllerText("{\n  \"layers\": [,]\n}", "anim/x.json", error));
    EXPECT_EQ(error.rfind("anim/x.json: syntax error at line 2", 0), 0u) << error;
}

TEST_F(AnimatorControllerTest, TheFileMustBeAReadableFileInsideTheAssets) {
    struct Case {
        const char* file;
        const char* why;  // what the error line says after the asset's own place
    };
    const std::string root = std::string(SMOOCH_ANIM_TEST_DATA_DIR) + "/";
    // Paths are judged as they climb: "anim/../../x.json" goes down one folder and up two, ending
    // above the root. In the last row the file is found but doesn't parse, and the parser's own
    // place and pointer must survive inside the asset's error.
    const Case cases[] = {
        {"", "needs a controller file path"},
        {"/etc/passwd", "leaves the assets folder"},
        {"../data/anim/couple.json", "leaves the assets folder"},
        {"anim/../../x.json", "leaves the assets folder"},
        {"anim/missing.json", "anim/missing.json: file not found"},
        {"anim/broken.json", "anim/broken.json: /layers/0/states/1/clip: "},
    };
    for (const Case& c : cases) {
        // Definition keeps its result, so each case gets a new controller. The asset path and file
        // are set before the call, as the error is built from the one and the parse from the
        // other.
        host::AnimatorController controller;
        controller.SetAssetPath("data/bad.json");
        controller.file = c.file;
        EXPECT_FALSE(controller.Definition(db)) << c.file;
        EXPECT_EQ(controller.Error().rfind(root + "data/bad.json: /file: ", 0), 0u) << controller.Error();
        EXPECT_NE(controller.Error().find(c.why), std::string::npos) << controller.Error();
    }
}

}  // namespace
