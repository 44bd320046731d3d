// Overlap queries on layer masks, the explosion push and the rigid-body step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace {

// Google Test builds a new fixture for each test, so objects, time scale and pending pushes in one
// test's engine never reach the next.
class BodyTest : public ::testing::Test {
protected:
    void SetUp() override { host::SetLogQuiet(true); }

    // The radius of 0.5 puts a ball's surface half a unit nearer than its centre, which is what
    // the query distances below rest on.
    host::SphereCollider* Ball(const std::string& name, host::Vec3 at, int layer = 0, bool trigger = false) {
        host::GameObject* o = engine.CreateObject(name);
        o->SetPosition(at);
        o->SetLayer(layer);
        auto* c = o->AddComponent<host::SphereCollider>();
        c->radius = 0.5f;
        c->isTrigger = trigger;
        return c;
    }
    // Keeps the order of the query's result, so the comparisons below check order as well as
    // membership.
    std::vector<std::string> Names(const std::vector<host::Collider*>& found) {
        std::vector<std::string> names;
        for (host::Collider* c : found) names.push_back(c->Object().Name());
        return names;
    }

    host::Engine engine;
};

TEST_F(BodyTest, OverlapSphereFindsVolumesOnTheMaskedLayersAtTheirCurrentPoses) {
    Ball("near0", {1, 0, 0}, 0);
    Ball("near3", {0, 1, 0}, 3);
    Ball("near8", {0, 0, 1}, 8);
    Ball("far0", {0, 0, 4}, 0);              // 4 away: its surface is 3.5 away
    Ball("edge0", {2.4f, 0, 0}, 0);          // surface 1.9 away: inside a radius of 2
    Ball("trigger8", {-1, 0, 0}, 8, true);
    // Its centre is only 1 away on layer 0, so being disabled is all that keeps it out of the
    // results.
    host::SphereCollider* off = Ball("off0", {0, -1, 0}, 0);
    off->SetEnabled(false);
    host::PhysicsWorld& world = host::PhysicsWorld::Of(engine);

    // A mask of -1 has every bit set, so no layer is filtered out. The expected order is that of
    // creation, not distance: trigger8 at 1 comes after edge0 at 2.4.
    EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 2, -1)),
              (std::vector<std::string>{"near0", "near3", "near8", "edge0", "trigger8"}));
    // Bits 0 and 8 give 257; near3 is dropped because bit 3 is clear.
    const int mask = (1 << 0) | (1 << 8);
    EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 2, mask)),
              (std::vector<std::string>{"near0", "near8", "edge0", "trigger8"}));
    EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 2, mask, false)),
              (std::vector<std::string>{"near0", "near8", "edge0"}));
    EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, 2, 0).empty());

    // Moved this frame, before any step: the query sees the new place.
    engine.FindObject("far0")->SetPosition({0, 0, 1.2f});
    EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 2, 1 << 0)),
              (std::vector<std::string>{"near0", "far0", "edge0"}));
}

TEST_F(BodyTest, LayerMatrixIsSymmetricAndAllOnByDefault) {
    host::PhysicsWorld& world = host::PhysicsWorld::Of(engine);
    EXPECT_TRUE(world.LayersCollide(0, 31));
    world.SetLayerCollision(3, 9, false);
    EXPECT_FALSE(world.LayersCollide(3, 9));
    EXPECT_FALSE(world.LayersCollide(9, 3));
    EXPECT_TRUE(world.LayersCollide(3, 3));
    // Switched off as (3, 9) and back on as (9, 3), so the setter has to ignore the order of the
    // pair just as the getter does.
    world.SetLayerCollision(9, 3, true);
    EXPECT_TRUE(world.LayersCollide(3, 9));
}

// With gravity off and no collider, a body's velocity comes only from what a test applies to it.
host::Rigidbody* Body(host::Engine& engine, const char* name, host::Vec3 at) {
    host::GameObject* o = engine.CreateObject(name);
    o->SetPosition(at);
    auto* body = o->AddComponent<host::Rigidbody>();
    body->useGravity = false;
    return body;
}

TEST_F(BodyTest, ExplosionPushesAwayWeakerWithDistanceAndNothingBeyondTheRadius) {
    host::Rigidbody* close = Body(engine, "close", {1, 0, 0});
    host::Rigidbody* far = Body(engine, "far", {0, 0, -3});
    host::Rigidbody* outside = Body(engine, "outside", {6, 0, 0});
    host::Rigidbody* heavy = Body(engine, "heavy", {-1, 0, 0});
    heavy->mass = 4;
    for (host::Rigidbody* b : {close, far, outside, heavy})
        b->AddExplosionForce(100, {0, 0, 0}, 5, 0, host::ForceMode::Impulse);
    engine.Frame(0.5f);

    // The push fades linearly to zero at the radius: at distance 1 of 5 it is 100 x 0.8 = 80, at
    // distance 3 it is 40.
    EXPECT_NEAR(close->Velocity().x, 100 * (1 - 1 / 5.0f), 1e-3f);
    EXPECT_NEAR(far->Velocity().z, -100 * (1 - 3 / 5.0f), 1e-3f);
    // An impulse is divided by mass: 80 / 4 = 20, towards -x.
    EXPECT_NEAR(heavy->Velocity().x, -100 * (1 - 1 / 5.0f) / 4, 1e-3f);
    EXPECT_EQ(outside->Velocity(), host::Vec3(0));
    // The step moved them by velocity x dt.
    EXPECT_NEAR(close->Object().Position().x, 1 + 80 * 0.5f, 1e-3f);
    EXPECT_EQ(outside->Object().Position(), host::Vec3(6, 0, 0));
}

TEST_F(BodyTest, UpwardModifierLiftsAndTheDefaultForceActsForOneStep) {
    host::Rigidbody* side = Body(engine, "side", {2, 0, 0});
    // The lowered centre sets only the direction. The falloff uses the real distance 2, giving 50;
    // the lowered point is about 2.83 away and would give about 29.
    side->AddExplosionForce(100, {0, 0, 0}, 4, 2);
    engine.Frame(0.25f);
    const host::Vec3 v = side->Velocity();
    // Pushed as if from (0, -2, 0): 45 degrees up; force 100 x (1 - 2/4) for 0.25 s on mass 1.
    EXPECT_NEAR(v.x, v.y, 1e-4f);
    EXPECT_GT(v.y, 0);
    EXPECT_NEAR(glm::length(v), 50 * 0.25f, 1e-3f);
}

TEST_F(BodyTest, KinematicBodiesIgnorePushesAndGravityWhileDynamicOnesFall) {
    host::Rigidbody* kinematic = Body(engine, "kinematic", {1, 0, 0});
    kinematic->isKinematic = true;
    kinematic->useGravity = true;
    host::Rigidbody* dynamic = Body(engine, "dynamic", {-1, 0, 0});
    dynamic->useGravity = true;
    kinematic->AddExplosionForce(500, {0, 0, 0}, 5);
    // Ten frames of 0.1 s make one second of fall, hence -9.81. The distance depends on the step
    // size, so it gets only a loose bound.
    for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
    EXPECT_EQ(kinematic->Object().Position(), host::Vec3(1, 0, 0));
    EXPECT_EQ(kinematic->Velocity(), host::Vec3(0));
    EXPECT_NEAR(dynamic->Velocity().y, -9.81f, 1e-3f);
    EXPECT_LT(dynamic->Object().Position().y, -4);

    // Stopped time moves nothing and keeps a push for the first step that runs.
    engine.SetTimeScale(0);
    dynamic->SetVelocity(host::Vec3(0));
    // VelocityChange ignores mass and step length, so exactly 10 should show up on z, the axis
    // gravity leaves alone.
    dynamic->AddForce({0, 0, 10}, host::ForceMode::VelocityChange);
    const host::Vec3 before = dynamic->Object().Position();
    engine.Frame(0.1f);
    EXPECT_EQ(dynamic->Object().Position(), before);
    engine.SetTimeScale(1);
    engine.Frame(0.1f);
    EXPECT_NEAR(dynamic->Velocity().z, 10, 1e-4f);
}

TEST_F(BodyTest, ADynamicBodyCarriesItsChildVolumeIntoATrigger) {
    struct Count : host::Component {
        int enters = 0;
        void OnTriggerEnter(host::Collider&) override { ++enters; }
    };
    host::GameObject* zone = engine.CreateObject("zone");
    zone->SetPosition({0, -5, 0});
    auto* box = zone->AddComponent<host::BoxCollider>();
    box->isTrigger = true;
    box->size = host::Vec3(4, 1, 4);
    auto* count = zone->AddComponent<Count>();

    host::Rigidbody* body = Body(engine, "body", {0, 0, 0});
    body->useGravity = true;
    // The shell has a collider but no body of its own, so it falls only because its parent does,
    // and its contact must still reach the zone.
    host::GameObject* shell = engine.CreateObject("shell", &body->Object());
    shell->AddComponent<host::SphereCollider>()->radius = 0.25f;
    // Falling 4.25 takes about 0.93 s; the cap of 120 frames, or 2 s, ends the loop if the trigger
    // never fires.
    for (int i = 0; i < 120 && count->enters == 0; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(count->enters, 1);
    // The zone's top is at -5 + 0.5 = -4.5, so a ball of radius 0.25 first touches it with its
    // centre at -4.25.
    EXPECT_LT(shell->Position().y, -4.25f + 1e-3f);
}

}  // namespace
