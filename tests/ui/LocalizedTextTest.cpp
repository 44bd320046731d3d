// Labels take the current language's text, and keep their own where the table has no such key.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/canvas/Text.h"
#include "host/services/Localization.h"
#include "ui/LocalizedText.h"

namespace {

namespace fs = std::filesystem;

TEST(LocalizedTextTest, UsesTheTableAndKeepsTheAuthoredTextForMissingKeys) {
    host::SetLogQuiet(true);
    // mkdtemp writes the name it chose over the X's, so this must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/smooch-loc-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    fs::create_directories(dir / "locale");
    // The stream is a temporary, closed before the engine below can read the table.
    std::ofstream(dir / "locale/fr.json") << R"({"strings": {"next": "Suivant"}})";
    {
        host::Engine engine(host::EngineConfig{dir.string(), "", 0});
        // The language is set before the labels exist, because they look up their text in their
        // creation hooks.
        engine.Service<host::Localization>().SetLanguage("fr");
        host::GameObject* known = engine.CreateObject("known");
        host::GameObject* unknown = engine.CreateObject("unknown");
        {
            host::Engine::HookBatch batch(engine);  // fields first, then the creation hooks
            known->AddComponent<host::Text>()->SetText("Next");
            known->AddComponent<ui::LocalizedText>()->key = "next";
            unknown->AddComponent<host::Text>()->SetText("Try again");
            // The table has only "next", so this key finds nothing and "Try again" must stay.
            unknown->AddComponent<ui::LocalizedText>()->key = "restart";
        }
        EXPECT_EQ(known->GetComponent<host::Text>()->GetText(), "Suivant");
        EXPECT_EQ(unknown->GetComponent<host::Text>()->GetText(), "Try again");
    }
    // The engine ended with the block above, so nothing uses the directory any more.
    fs::remove_all(dir);
}

}  // namespace
