// The component reference: complete, faithful to the registrations, and in step with its docs page.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Runner.h"
#include "app/TypeList.h"
#include "host/Reflection.h"

namespace {

// The two texts are compared inside EXPECT_TRUE, so a mismatch prints only the hint below and not
// both whole pages. A page that could not be opened reads as empty text.
TEST(TypeListTest, DocsPageIsGeneratedFromTheRegistrations) {
    app::RegisterAllTypes();
    std::ifstream in(std::string(SMOOCH_ASSETS_DIR) + "/../docs/components.md");
    std::stringstream page;
    page << in.rdbuf();
    EXPECT_TRUE(page.str() == app::ListTypes(host::TypeRegistry::Global(), app::TypeListFormat::Markdown))
        << "docs/components.md is out of date: run tools/components";
}

TEST(TypeListTest, JsonListsEveryTypeWithFieldsDefaultsMeaningsAndOperations) {
    app::RegisterAllTypes();
    const nlohmann::json j =
        nlohmann::json::parse(app::ListTypes(host::TypeRegistry::Global(), app::TypeListFormat::Json));
    // The count is held against the registry, so a type left out of the listing fails here even
    // when no look-up below asks for it.
    EXPECT_EQ(j["types"].size(), host::TypeRegistry::Global().Types().size());
    auto type = [&](const std::string& name) {
        for (const auto& t : j["types"])
            if (t["name"] == name) return t;
        return nlohmann::json();
    };
    // A missing field comes back as null, and indexing that temporary gives null again, so the
    // expectation fails with a plain mismatch.
    auto field = [](const nlohmann::json& t, const std::string& name) {
        for (const auto& f : t["fields"])
            if (f["name"] == name) return f;
        return nlohmann::json();
    };
    const nlohmann::json spawner = type("BornItemManager");
    // A null from the look-up stops the test here, before the entry is indexed.
    ASSERT_TRUE(spawner.is_object());
    EXPECT_EQ(spawner["kind"], "component");
    EXPECT_EQ(field(spawner, "bornTime")["type"], "float");
    // Defaults are listed as text, hence "3" and not the number 3.
    EXPECT_EQ(field(spawner, "bornTime")["default"], "3");
    EXPECT_EQ(field(spawner, "bornTime")["meaning"], "seconds between spawns");
    EXPECT_EQ(field(spawner, "itemList")["type"], "list of template");
    // Item kinds inherit the base's fields and operations.
    const nlohmann::json heart = type("Item_Heart");
    EXPECT_EQ(heart["base"], "Item");
    EXPECT_EQ(field(heart, "score")["type"], "int");
    const nlohmann::json game = type("GameManager");
    EXPECT_EQ(field(game, "man")["type"], "component Character");
    // An operation is one string with its parameter types; the arrow appears for IsFailed, which
    // returns a value, and is absent for SetScore.
    const auto& ops = game["operations"];
    EXPECT_NE(std::find(ops.begin(), ops.end(), "SetScore(float)"), ops.end());
    EXPECT_NE(std::find(ops.begin(), ops.end(), "IsFailed() -> bool"), ops.end());
}

}  // namespace
