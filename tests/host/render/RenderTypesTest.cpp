// Scenes author the effects: Outline, PostProcessVolume and the material's emission strength and
// flash load from JSON with their fields, their properties answer by name for tweens and events,
// and mistakes in them fail the load.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <typeindex>
#include <variant>

#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Reflection.h"
#include "host/particles/ParticleSystem.h"
#include "host/particles/Register.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Outline.h"
#include "host/render/PostProcessVolume.h"
#include "host/render/RenderTypes.h"

namespace {

namespace fs = std::filesystem;

// Fills a folder under gtest's temp directory and returns its path for use as assetsRoot. The
// folder name is fixed and opening an ofstream truncates, so a second call rewrites the same
// files. Each stream is a temporary: its file is flushed and closed at the end of its own
// statement, before an engine reads it.
std::string WriteAssets() {
    const fs::path root = fs::path(::testing::TempDir()) / "render_types_assets";
    fs::create_directories(root / "templates");
    fs::create_directories(root / "data");
    // The template below names this file by its path relative to the root, so the two must change
    // together.
    std::ofstream(root / "data/glow.json")
        << R"({"type": "Material", "color": "#FF3B6B", "emission": [1, 0.5, 0], "emissionStrength": 2, "flash": 0.25})";
    // Item leaves out widthInPixels so that the load shows its default, while Ring sets it to
    // false. Colours appear both as hex strings and as arrays of floats.
    std::ofstream(root / "templates/effects.json") << R"({"objects": [
      {"name": "Item", "components": [
        {"type": "Outline", "width": 4, "color": "#FFD23FFF"},
        {"type": "MeshRenderer", "mesh": "Sphere", "material": {"asset": "data/glow.json"}}]},
      {"name": "Look", "components": [
        {"type": "PostProcessVolume", "weight": 0, "saturation": 0.2, "vignette": 0.5,
         "contrast": 1.2, "tint": "#FFE0C0", "vignetteColor": [0.2, 0, 0.1], "bloom": 0.8, "bloomThreshold": 0.6}]},
      {"name": "Ring", "components": [{"type": "Outline", "widthInPixels": false, "width": 0.05, "enabled": false}]}
    ]})";
    // A string where the field takes a number: the right key with the wrong type.
    std::ofstream(root / "templates/bad.json")
        << R"({"objects": [{"name": "Item", "components": [{"type": "Outline", "width": "wide"}]}]})";
    // The misspelt key is the mistake under test, so it has to stay misspelt.
    std::ofstream(root / "templates/typo.json")
        << R"({"objects": [{"name": "Look", "components": [{"type": "PostProcessVolume", "saturaton": 0}]}]})";
    return root.string();
}

class RenderTypesTest : public ::testing::Test {
protected:
    // Runs before each test, so the same types are registered again and again in the one global
    // registry. The particle types are needed because RuntimeValuesAnswerByName calls operations
    // on a ParticleSystem.
    void SetUp() override {
        host::RegisterRenderTypes(host::TypeRegistry::Global());
        host::RegisterParticleTypes(host::TypeRegistry::Global());
        host::SetLogQuiet(true);
    }
    // Calls a registered operation by name, as events and tweens do.
    static host::OpValue Call(host::Component& c, const char* op, host::OpValue arg = {}) {
        // typeid on the reference yields the dynamic type, so a caller can pass any component as a
        // plain Component and still reach the operations of, say, Outline.
        const host::TypeInfo* type = host::TypeRegistry::Global().Find(std::type_index(typeid(c)));
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns one. The null checks below therefore carry on to an empty OpValue.
        EXPECT_NE(type, nullptr);
        const host::OperationInfo* info = type ? type->FindOperation(op) : nullptr;
        EXPECT_NE(info, nullptr) << op;
        return info ? info->call(c, arg) : host::OpValue{};
    }
};

TEST_F(RenderTypesTest, EffectsLoadFromJsonWithTheirFields) {
    host::EngineConfig config;
    config.assetsRoot = WriteAssets();
    host::Engine engine(config);
    std::string error;
    auto effects = engine.Assets().LoadTemplate("templates/effects.json", error);
    ASSERT_TRUE(effects) << error;
    // Loading yields a template; the objects that FindObject looks up by name below exist from
    // this call on.
    engine.Instantiate(*effects);

    auto* outline = engine.FindObject("Item")->GetComponent<host::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->width, 4.0f);
    EXPECT_TRUE(outline->widthInPixels);
    EXPECT_NEAR(outline->color.r, 1.0f, 1e-6f);
    // A hex pair becomes a fraction of 255: D2 is 210, so green is about 0.8235. The division
    // rounds, hence NEAR here and EQ for the fields written as plain numbers.
    EXPECT_NEAR(outline->color.g, 0xD2 / 255.0f, 1e-6f);
    EXPECT_NEAR(outline->color.b, 0x3F / 255.0f, 1e-6f);
    auto* ring = engine.FindObject("Ring")->GetComponent<host::Outline>();
    EXPECT_FALSE(ring->widthInPixels);
    EXPECT_FALSE(ring->Enabled());
    // Ring's width of 0.05 is above zero, yet a disabled outline must not draw.
    EXPECT_FALSE(ring->Draws());

    // This material came in through the asset reference to data/glow.json, not from values written
    // in the template.
    const host::Material& material = *engine.FindObject("Item")->GetComponent<host::MeshRenderer>()->material;
    EXPECT_EQ(material.emissionStrength, 2.0f);
    EXPECT_EQ(material.flash, 0.25f);
    // No property was set on this renderer, so the look it draws with must carry the material's
    // own strength and flash.
    const host::SurfaceLook look = engine.FindObject("Item")->GetComponent<host::MeshRenderer>()->Look();
    EXPECT_EQ(look.emissionStrength, 2.0f);
    EXPECT_EQ(look.flash, 0.25f);

    auto* volume = engine.FindObject("Look")->GetComponent<host::PostProcessVolume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->weight, 0.0f);
    EXPECT_EQ(volume->saturation, 0.2f);
    EXPECT_EQ(volume->vignette, 0.5f);
    EXPECT_EQ(volume->contrast, 1.2f);
    EXPECT_NEAR(volume->tint.g, 0xE0 / 255.0f, 1e-6f);
    EXPECT_EQ(volume->vignetteColor.r, 0.2f);
    EXPECT_EQ(volume->bloom, 0.8f);
    EXPECT_EQ(volume->bloomThreshold, 0.6f);
}

TEST_F(RenderTypesTest, MistakesInEffectsFailTheLoad) {
    host::EngineConfig config;
    config.assetsRoot = WriteAssets();
    host::Engine engine(config);
    for (const char* path : {"templates/bad.json", "templates/typo.json"}) {
        SCOPED_TRACE(path);
        // Declared inside the loop, so the path found in it belongs to this load and not to the
        // one before.
        std::string error;
        EXPECT_FALSE(engine.Assets().LoadTemplate(path, error));
        // The message has to name the file at fault, whichever kind of mistake it holds.
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

// Every value a tween drives answers to "Name" and "SetName".
TEST_F(RenderTypesTest, RuntimeValuesAnswerByName) {
    host::Engine engine;
    host::GameObject* o = engine.CreateObject("o");
    auto* outline = o->AddComponent<host::Outline>();
    auto* volume = o->AddComponent<host::PostProcessVolume>();
    auto* light = o->AddComponent<host::Light>();
    auto* emitter = o->AddComponent<host::ParticleSystem>();
    struct Case {
        host::Component* component;
        const char* property;
        float value;
        // Reads the field directly. A setter and getter that agreed with each other on the wrong
        // field would pass a plain round trip.
        std::function<float()> read;
    };
    const Case cases[] = {
        {outline, "Width", 6.0f, [&] { return outline->width; }},
        {volume, "Weight", 0.5f, [&] { return volume->weight; }},
        {volume, "Saturation", 0.3f, [&] { return volume->saturation; }},
        {volume, "Contrast", 1.4f, [&] { return volume->contrast; }},
        {volume, "Vignette", 0.7f, [&] { return volume->vignette; }},
        {volume, "Bloom", 0.9f, [&] { return volume->bloom; }},
        {volume, "BloomThreshold", 0.4f, [&] { return volume->bloomThreshold; }},
        {light, "Intensity", 2.5f, [&] { return light->intensity; }},
        {emitter, "RateOverTime", 12.0f, [&] { return emitter->rateOverTime; }},
        {emitter, "RateOverTimeMultiplier", 0.5f, [&] { return emitter->rateOverTimeMultiplier; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // The joined name is a temporary that lives until the call returns, so passing its c_str()
        // is fine. "Width" gives "SetWidth".
        Call(*c.component, (std::string("Set") + c.property).c_str(), c.value);
        EXPECT_EQ(c.read(), c.value);
        const host::OpValue back = Call(*c.component, c.property);
        // Checked first because std::get throws when the variant holds another type.
        ASSERT_TRUE(std::holds_alternative<float>(back));
        EXPECT_EQ(std::get<float>(back), c.value);
    }
    // Outside the table because the table's values are floats. The default is true, so false
    // proves the call took effect.
    Call(*outline, "SetWidthInPixels", false);
    EXPECT_FALSE(outline->widthInPixels);
}

}  // namespace
