// A scene authored in data: volumes and a body loaded with their fields, played headless and
// checked through its trace.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Trace.h"
#include "host/physics/Register.h"
#include "host/physics/Rigidbody.h"

namespace {

// Gives its body a velocity on the first frame.
class PhysicsTestPush : public host::Component {
public:
    // Stays zero, and so pushes nothing, unless the scene sets it through the registered field.
    host::Vec3 velocity{0.0f};

protected:
    // Needs a Rigidbody on the same object. VelocityChange adds the velocity whatever the body's
    // mass.
    void OnFirstFrame() override {
        GetComponent<host::Rigidbody>()->AddForce(velocity, host::ForceMode::VelocityChange);
    }
};

TEST(PhysicsSceneTest, ABodyPushedThroughARotatedScaledGateEntersAndLeavesOnce) {
    host::SetLogQuiet(true);
    host::TypeRegistry& registry = host::TypeRegistry::Global();
    host::RegisterPhysicsTypes(registry);
    // Registered before the scene is loaded, so that the loader can create the component by this
    // name and fill in its field.
    registry.Add<PhysicsTestPush>("PhysicsTestPush").Field("velocity", &PhysicsTestPush::velocity);

    // The process id keeps test processes running side by side from writing to the same file.
    const std::string tracePath =
        (std::filesystem::temp_directory_path() / ("smooch-physics-" + std::to_string(::getpid()) + ".jsonl")).string();
    {
        // The engine lives only in this block, so it is destroyed before the trace is read back.
        host::EngineConfig config;
        config.assetsRoot = SMOOCH_PHYSICS_TEST_DATA;
        host::Engine engine(config);
        std::string error;
        ASSERT_TRUE(engine.GetTrace().Open(tracePath, error)) << error;
        ASSERT_TRUE(engine.LoadSceneNow(0, error)) << error;
        auto* body = engine.FindObject("Ball")->GetComponent<host::Rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->collisionDetectionMode, host::CollisionDetectionMode::ContinuousDynamic);
        // Three seconds of play in fixed steps, independent of the real clock.
        for (int i = 0; i < 180; ++i) engine.Frame(1.0f / 60);
        EXPECT_GT(engine.FindObject("Ball")->Position().x, 4);
    }

    std::ifstream in(tracePath);
    std::vector<std::string> triggers;
    // Cutting each line at "kind" drops the fields written before it, so the comparison covers
    // just the kind and the two names.
    for (std::string line; std::getline(in, line);)
        if (line.find("\"ev\":\"trigger\"") != std::string::npos) triggers.push_back(line.substr(line.find("\"kind\"")));
    std::filesystem::remove(tracePath);
    // Comparing the whole list also catches a repeated enter, a missing exit or a wrong order.
    EXPECT_EQ(triggers, (std::vector<std::string>{R"("kind":"enter","a":"Gate","b":"Ball"})",
                                                  R"("kind":"exit","a":"Gate","b":"Ball"})"}));
}

}  // namespace
