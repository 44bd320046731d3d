// The trigger relay: contacts of volumes on the masked layers reach designer handlers, each with
// the other volume's object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/physics/Collider.h"
#include "host/physics/Register.h"
#include "util/ColliderTriggerEventReceiver.h"
#include "util/Register.h"

namespace {

// Kept outside the listener, which the engine creates and owns, so the tests can read it directly;
// SetUp clears it so that one test's contacts don't show up in the next.
std::vector<std::string> g_heard;

class Listener : public host::Component {
public:
    void Entered(host::ObjectId other) { Hear("enter", other); }
    void Left(host::ObjectId other) { Hear("exit", other); }

private:
    void Hear(const char* what, host::ObjectId other) {
        host::GameObject* o = GetEngine().Find(other);
        g_heard.push_back(std::string(what) + " " + (o ? o->Name() : "?"));
    }
};

class TriggerRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetLogQuiet(true);
        auto& registry = host::TypeRegistry::Global();
        host::RegisterPhysicsTypes(registry);
        util::RegisterUtilTypes(registry);
        registry.Add<Listener>("RelayListener").Op("Entered", &Listener::Entered).Op("Left", &Listener::Left);
        g_heard.clear();

        host::GameObject* gate = engine.CreateObject("gate");
        gate->AddComponent<host::BoxCollider>()->isTrigger = true;
        relay = gate->AddComponent<util::ColliderTriggerEventReceiver>();
        auto* listener = engine.CreateObject("listener")->AddComponent<Listener>();
        // The target is given by object id, component id and operation name; the name must match
        // one registered for Listener above.
        relay->onTriggerEnter.AddHandler({listener->Object().Id(), listener->Id(), "Entered", {}});
        relay->onTriggerExit.AddHandler({listener->Object().Id(), listener->Id(), "Left", {}});
    }
    // A small sphere on `layer` passed through the gate, one unit per frame.
    void PassThrough(const std::string& name, int layer) {
        host::GameObject* ball = engine.CreateObject(name);
        ball->SetLayer(layer);
        ball->AddComponent<host::SphereCollider>()->radius = 0.2f;
        // Whole numbers are exact in float, so this runs seven frames, x = -3 to 3. The ball
        // begins and ends clear of the gate, which leaves room for one enter and one exit.
        for (float x = -3; x <= 3; x += 1) {
            ball->SetPosition({x, 0, 0});
            engine.Frame(1.0f / 60);
        }
    }

    host::Engine engine;
    util::ColliderTriggerEventReceiver* relay = nullptr;
};

TEST_F(TriggerRelayTest, ReportsMaskedLayersOnceEachWayWithTheOtherVolume) {
    // Bit n stands for layer n: the mask is 1 + 256 = 257, so layer 8 passes, while layer 3 (bit
    // value 8) does not.
    relay->layerMask = (1 << 0) | (1 << 8);
    PassThrough("on8", 8);
    PassThrough("on3", 3);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"enter on8", "exit on8"}));
}

TEST_F(TriggerRelayTest, LayerThirtyOneNeverCounts) {
    // -1 sets all 32 bits, bit 31 included, so the silence expected for layer 31 can't come from a
    // cleared bit. Layer 30, the highest that counts, shows that the same mask still lets others
    // through.
    relay->layerMask = -1;
    PassThrough("on31", 31);
    PassThrough("on30", 30);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"enter on30", "exit on30"}));
}

}  // namespace
