#pragma once
// A fresh engine over the fixture assets of tests/ui/data with one scene loaded and a trace file of
// this test's own (tests run in parallel), read back as JSON lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Trace.h"

namespace uitest {

inline constexpr float kFrame = 1.0f / 60.0f;

class UiSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        host::SetLogQuiet(true);
        tracePath = std::filesystem::temp_directory_path() /
                    ("smooch-ui-" + std::to_string(::getpid()) + "-" +
                     std::to_string(reinterpret_cast<uintptr_t>(this)) + ".jsonl");
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove(tracePath);
    }

    // Loads `scene` (relative to tests/ui/data) into a new engine; nothing has ticked yet.
    void LoadScene(const std::string& scene) {
        engine.reset();
        host::EngineConfig config;
        config.assetsRoot = (std::filesystem::path(__FILE__).parent_path() / "data").string();
        engine = std::make_unique<host::Engine>(config);
        std::string error;
        ASSERT_TRUE(engine->GetTrace().Open(tracePath.string(), error)) << error;
        const auto loaded = engine->Assets().LoadScene(scene, error);
        ASSERT_TRUE(loaded) << error;
        engine->Instantiate(*loaded->objects);
    }

    // The trace lines of event `ev` so far.
    std::vector<nlohmann::json> TraceEvents(const std::string& ev) const {
        std::vector<nlohmann::json> events;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line);
            if (j["ev"] == ev) events.push_back(std::move(j));
        }
        return events;
    }

    std::unique_ptr<host::Engine> engine;
    std::filesystem::path tracePath;
};

}  // namespace uitest
