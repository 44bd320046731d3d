// Designer events carry vectors and colours as constant arguments: a scene binds SetValue of the
// vector, colour and property-block tweens, a bad argument fails at its place in the file, and
// the text form (the input script's `call`) parses the same values.

#include <gtest/gtest.h>

#include <string>

#include "TweenTestSupport.h"
#include "host/AssetDatabase.h"
#include "host/ObjectTemplate.h"
#include "host/canvas/Image.h"
#include "host/render/MeshRenderer.h"
#include "host/render/PostProcessVolume.h"
#include "host/render/RenderTypes.h"
#include "tween/TweenMaterial.h"

namespace {

// Checks the same argument values along three routes: loaded from a scene file, passed by an event
// at run time, and parsed from text. The scene tests load through the asset root set here, and the
// valid scene is then instantiated and cued so that its bound calls reach the components. The last
// test needs no scene and calls the parser directly.
host::EngineConfig Config() {
    host::EngineConfig c;
    c.assetsRoot = SMOOCH_TWEEN_DATA_DIR;
    return c;
}

class EventArgumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        tweentest::RegisterAll();
        host::RegisterRenderTypes(host::TypeRegistry::Global());
        host::SetLogQuiet(true);
    }
    host::Engine engine{Config()};
};

TEST_F(EventArgumentTest, ASceneBindsSetValueWithVectorAndColourArguments) {
    std::string error;
    const auto scene = engine.Assets().LoadScene("scenes/event-args.json", error);
    ASSERT_TRUE(scene) << error;
    engine.Instantiate(*scene->objects);
    engine.Frame(tweentest::kFrame);
    // Uses the cue's first component, whatever its class, so "Out" must stay an operation of the
    // component listed first in the scene.
    ASSERT_TRUE(host::CallOperation(*engine.FindObject("Cue")->Components()[0], "Out", {}));
    // Gives the cue's out time to complete, since the bound SetValue calls have to run before the
    // values below are read.
    for (int i = 0; i < 12; ++i) engine.Frame(tweentest::kFrame);

    host::GameObject* card = engine.FindObject("Card");
    EXPECT_EQ(card->LocalPosition(), host::Vec3(1, 2, 3));
    EXPECT_EQ(card->LocalScale(), host::Vec3(2, 2, 1));
    EXPECT_NEAR(card->LocalEulerAngles().z, 45.0f, 1e-3f);
    const host::Color label = engine.FindObject("Label")->GetComponent<host::Image>()->color;
    EXPECT_EQ(label, (host::Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    host::GameObject* ball = engine.FindObject("Ball");
    host::Color emission;
    ASSERT_TRUE(ball->GetComponent<host::MeshRenderer>()->PropertyBlock().GetColor("emission", emission));
    // An exact 0.5, which an 8-bit channel cannot hold: the label's 128/255 above is about 0.502.
    EXPECT_EQ(emission, (host::Color{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(ball->GetComponent<host::PostProcessVolume>()->weight, 0.25f);
}

TEST_F(EventArgumentTest, AColourArgumentOutOfRangeFailsAtItsChannel) {
    std::string error;
    EXPECT_FALSE(engine.Assets().LoadScene("scenes/bad-event-arg.json", error));
    // The path leads from the first object through its first component and the event's first call
    // to the argument's channel. Channels count from 0, so 2 is blue. Only this part is searched
    // for, leaving the text around it free.
    EXPECT_NE(error.find("bad-event-arg.json: /objects/0 \"Cue\"/components/0/onOutComplete/0/arg/2: color channel 2 outside 0..1"),
              std::string::npos)
        << error;
}

TEST_F(EventArgumentTest, AnEventsOwnObjectDoesNotKeepHandlersWithoutAnArgumentFromRunning) {
    host::GameObject* o = engine.CreateObject("flash");
    auto* material = o->AddComponent<tween::TweenMaterial>();
    host::DesignerEvent contact = tweentest::Bind(*material, "Switch");
    engine.Frame(tweentest::kFrame);
    // The state has to be true first, or the false below would not show that Switch ran. Switch is
    // bound without an argument, and the id passed to Invoke must not stop it.
    ASSERT_TRUE(material->State());
    contact.Invoke(o->Id());  // as a trigger contact does, with the other volume
    EXPECT_FALSE(material->State());
}

TEST_F(EventArgumentTest, TextFormsParseToTheOperationsKind) {
    struct Case {
        host::OpKind kind;
        const char* text;
        bool ok;
        host::OpValue value;
    };
    // Commas and spaces both separate numbers, and a colour given without alpha gets 1. "1,2,0"
    // has enough channels but fails because its second lies outside 0..1.
    const Case cases[] = {
        {host::OpKind::Vec2, "1,2", true, host::Vec2(1, 2)},
        {host::OpKind::Vec3, "1, 2.5, -3", true, host::Vec3(1, 2.5f, -3)},
        {host::OpKind::Vec3, "1 2 3", true, host::Vec3(1, 2, 3)},
        {host::OpKind::Vec4, "0,0,0,1", true, host::Vec4(0, 0, 0, 1)},
        {host::OpKind::Color, "#FF000080", true, host::Color{1, 0, 0, 128.0f / 255.0f}},
        {host::OpKind::Color, "0.5,0.5,0.5", true, host::Color{0.5f, 0.5f, 0.5f, 1}},
        {host::OpKind::Vec3, "1,2", false, {}},
        {host::OpKind::Vec2, "1,2,3", false, {}},
        {host::OpKind::Vec2, "1,x", false, {}},
        {host::OpKind::Vec2, "", false, {}},
        {host::OpKind::Color, "1,2,0", false, {}},
        {host::OpKind::Color, "#FF00", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(host::OpKindName(c.kind)) + " \"" + c.text + "\"");
        host::OpValue out;
        EXPECT_EQ(host::ParseOpValue(c.kind, c.text, out), c.ok);
        // A failed parse is judged by its return value alone; nothing is assumed about what it
        // leaves in out.
        if (c.ok) {
            EXPECT_EQ(out, c.value);
        }
    }
}

}  // namespace
