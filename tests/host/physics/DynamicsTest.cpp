// The simulation: bodies resting on a stage, surfaces, sweeps against tunnelling, explosions,
// run-time switches and results that do not depend on the frame rate.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/PhysicsWorldImpl.h"
#include "host/physics/Rigidbody.h"

namespace {

using host::Vec3;

// A static box whose top face is at y = 0.
host::BoxCollider* Stage(host::Engine& engine, Vec3 size = {20, 1, 20}) {
    host::GameObject* o = engine.CreateObject("stage");
    o->SetPosition({0, -size.y / 2, 0});
    auto* box = o->AddComponent<host::BoxCollider>();
    box->size = size;
    return box;
}

// A dynamic body with one volume of type C.
template <typename C>
C* Dropped(host::Engine& engine, Vec3 at, host::Rigidbody** body = nullptr) {
    host::GameObject* o = engine.CreateObject("dropped");
    o->SetPosition(at);
    auto* collider = o->AddComponent<C>();
    auto* rb = o->AddComponent<host::Rigidbody>();
    if (body) *body = rb;
    return collider;
}

void Play(host::Engine& engine, float seconds, float fps = 60) {
    const int frames = static_cast<int>(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / fps);
}

class DynamicsTest : public ::testing::Test {
protected:
    void SetUp() override { host::SetLogQuiet(true); }
};

TEST_F(DynamicsTest, ABodyDroppedOnTheStageComesToRestOnItsSurface) {
    struct RestCase {
        const char* name;
        std::function<host::Collider*(host::Engine&)> make;  // the dropped body's volume
        float restY;  // of the object
        bool round;   // may lie at any turn about its length
    };
    const RestCase cases[] = {
        {"box", [](host::Engine& e) { return Dropped<host::BoxCollider>(e, {0, 3, 0}); }, 0.5f, false},
        {"box scaled by its object",
         [](host::Engine& e) {
             auto* box = Dropped<host::BoxCollider>(e, {0, 3, 0});
             box->Object().SetLocalScale(Vec3(2));
             return box;
         },
         1.0f, false},
        {"box with an offset centre",
         [](host::Engine& e) {
             auto* box = Dropped<host::BoxCollider>(e, {0, 3, 0});
             box->center = {0, 0.25f, 0};
             return box;
         },
         0.25f, false},
        {"sphere", [](host::Engine& e) { return Dropped<host::SphereCollider>(e, {0, 3, 0}); }, 0.5f, true},
        {"capsule lying along x",
         [](host::Engine& e) {
             auto* capsule = Dropped<host::CapsuleCollider>(e, {0, 3, 0});
             capsule->radius = 0.2f;
             capsule->height = 1.5f;
             capsule->direction = 0;
             return capsule;
         },
         0.2f, true},
        {"capsule lying along z with a second volume",
         [](host::Engine& e) {
             auto* capsule = Dropped<host::CapsuleCollider>(e, {0, 3, 0});
             capsule->radius = 0.2f;
             capsule->height = 1.5f;
             capsule->direction = 2;
             capsule->Object().AddComponent<host::BoxCollider>()->size = Vec3(0.1f);
             return capsule;
         },
         0.2f, true},
        {"capsule standing, stretched by its object",
         [](host::Engine& e) {
             auto* capsule = Dropped<host::CapsuleCollider>(e, {0, 3, 0});
             capsule->radius = 0.5f;
             capsule->height = 1.0f;  // a sphere until stretched to 3
             capsule->Object().SetLocalScale({1, 3, 1});
             return capsule;
         },
         1.5f, false},
        {"box dropped on an edge topples flat",
         [](host::Engine& e) {
             auto* box = Dropped<host::BoxCollider>(e, {0, 3, 0});
             box->Object().SetLocalEulerAngles({0, 0, 30});
             return box;
         },
         0.5f, false},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        host::Engine e;
        Stage(e);
        host::Collider* dropped = c.make(e);
        Play(e, 4);
        const host::GameObject& o = dropped->Object();
        EXPECT_NEAR(o.Position().y, c.restY, 0.02f);
        EXPECT_LT(glm::length(dropped->AttachedRigidbody()->Velocity()), 0.05f);
        if (c.round) {
            // Dropped straight, nothing sets it rolling.
            EXPECT_LT(glm::length(Vec3(o.Position().x, 0, o.Position().z)), 0.1f);
        } else {
            // Lying on a face: its up axis is one of the world's.
            const Vec3 up = glm::abs(o.Up());
            EXPECT_GT(std::max(up.x, std::max(up.y, up.z)), 0.999f);
        }
    }
}

TEST_F(DynamicsTest, SurfacesDecideHowFarABoxSlidesAndHowHighABallBounces) {
    struct Case {
        float friction, bounciness;
        float minSlide, maxSlide;  // x after 2 s, pushed at 4 m/s
        float minBounce;           // highest y after the first touch, dropped from 2
    };
    const Case cases[] = {
        {0.0f, 0.0f, 7.9f, 8.1f, 0.0f},
        {1.0f, 0.0f, 0.0f, 1.5f, 0.0f},
        {0.0f, 1.0f, 7.9f, 8.1f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "friction " << c.friction << ", bounciness " << c.bounciness);
        host::Engine e;
        host::BoxCollider* floor = Stage(e, {40, 1, 40});
        floor->friction = c.friction;
        floor->bounciness = c.bounciness;

        host::Rigidbody* sliding = nullptr;
        auto* box = Dropped<host::BoxCollider>(e, {0, 0.5f, 0}, &sliding);
        box->friction = c.friction;
        sliding->SetVelocity({4, 0, 0});
        const host::GameObject* slider = &box->Object();

        auto* sphere = Dropped<host::SphereCollider>(e, {0, 2, 5});
        sphere->radius = 0.25f;
        sphere->bounciness = c.bounciness;
        const host::GameObject* ball = &sphere->Object();

        float highest = 0;
        bool touched = false;
        for (int i = 0; i < 120; ++i) {
            e.Frame(1.0f / 60);
            touched = touched || ball->Position().y < 0.3f;
            if (touched) highest = std::max(highest, ball->Position().y);
        }
        EXPECT_GE(slider->Position().x, c.minSlide);
        EXPECT_LE(slider->Position().x, c.maxSlide);
        EXPECT_TRUE(touched);
        EXPECT_GE(highest, c.minBounce);
        if (c.minBounce == 0) {
            EXPECT_LT(highest, 0.5f);
        }
    }
}

TEST_F(DynamicsTest, OnlyASweptBallStopsAtAThinWallItHitsAt200MetresASecond) {
    struct Case {
        const char* name;
        host::CollisionDetectionMode authored;
        bool switchToContinuous;  // after the first frame, through SetCollisionDetectionMode
        bool passes;
    };
    using M = host::CollisionDetectionMode;
    const Case cases[] = {
        {"Discrete", M::Discrete, false, true},
        {"Continuous", M::Continuous, false, false},
        {"ContinuousDynamic", M::ContinuousDynamic, false, false},
        {"ContinuousSpeculative", M::ContinuousSpeculative, false, false},
        {"Discrete switched to Continuous in flight", M::Discrete, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Engine e;
        host::GameObject* wall = e.CreateObject("wall");
        wall->SetPosition({6, 0, 0});
        wall->AddComponent<host::BoxCollider>()->size = {0.1f, 4, 4};
        host::GameObject* ball = e.CreateObject("ball");
        ball->AddComponent<host::SphereCollider>()->radius = 0.1f;
        auto* body = ball->AddComponent<host::Rigidbody>();
        body->useGravity = false;
        body->collisionDetectionMode = c.authored;
        body->SetVelocity({200, 0, 0});
        e.Frame(1.0f / 60);
        if (c.switchToContinuous) body->SetCollisionDetectionMode(M::Continuous);
        for (int i = 0; i < 30; ++i) e.Frame(1.0f / 60);
        if (c.passes) {
            EXPECT_GT(ball->Position().x, 6.05f);
        } else {
            EXPECT_LT(ball->Position().x, 6.0f);
        }
    }
}

TEST_F(DynamicsTest, AnExplosionThrowsNearBodiesAwayAndUpAndLeavesFarOnesAlone) {
    host::Engine engine;
    Stage(engine);
    struct Placed {
        Vec3 at;
        bool pushed;
        host::Rigidbody* body = nullptr;
        float highest = 0;
    };
    std::vector<Placed> placed = {{{1.5f, 0.25f, 0}, true}, {{0, 0.25f, -3}, true}, {{-7, 0.25f, 0}, false}};
    for (Placed& p : placed) Dropped<host::BoxCollider>(engine, p.at, &p.body)->size = Vec3(0.5f);
    Play(engine, 1);  // settled
    for (Placed& p : placed) p.at = p.body->Object().Position();
    for (Placed& p : placed) p.body->AddExplosionForce(12, {0, 0, 0}, 5, 1, host::ForceMode::VelocityChange);
    for (int i = 0; i < 60; ++i) {
        engine.Frame(1.0f / 60);
        for (Placed& p : placed) p.highest = std::max(p.highest, p.body->Object().Position().y);
    }
    for (const Placed& p : placed) {
        const Vec3 now = p.body->Object().Position();
        const Vec3 out = glm::normalize(Vec3(p.at.x, 0, p.at.z));
        if (p.pushed) {
            EXPECT_GT(glm::dot(now - p.at, out), 0.5f) << p.at.x << "," << p.at.z;
            EXPECT_GT(p.highest, p.at.y + 0.1f) << p.at.x << "," << p.at.z;
        } else {
            EXPECT_LT(glm::length(now - p.at), 1e-3f);
        }
    }
}

TEST_F(DynamicsTest, SwitchesMadeAtRunTimeApplyAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(host::BoxCollider& stage, host::Rigidbody& box)> flip;
        bool falls;
    };
    const Case cases[] = {
        {"nothing", [](host::BoxCollider&, host::Rigidbody&) {}, false},
        {"stage made a trigger", [](host::BoxCollider& s, host::Rigidbody&) { s.SetIsTrigger(true); }, true},
        {"stage volume switched off", [](host::BoxCollider& s, host::Rigidbody&) { s.SetEnabled(false); }, true},
        {"stage object deactivated", [](host::BoxCollider& s, host::Rigidbody&) { s.Object().SetActive(false); }, true},
        {"box volume made a trigger",
         [](host::BoxCollider&, host::Rigidbody& b) { b.GetComponent<host::BoxCollider>()->SetIsTrigger(true); }, true},
        {"box made kinematic, stage switched off",
         [](host::BoxCollider& s, host::Rigidbody& b) {
             b.SetIsKinematic(true);
             s.SetEnabled(false);
         },
         false},
        {"box body switched off, stage switched off",
         [](host::BoxCollider& s, host::Rigidbody& b) {
             b.SetEnabled(false);
             s.SetEnabled(false);
         },
         false},
    };
    // Each switch made while the box is still settling and once it is asleep on the stage.
    for (const Case& c : cases)
    for (const float settled : {0.2f, 2.0f}) {
        SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(settled) + " s");
        host::Engine e;
        host::BoxCollider* stage = Stage(e);
        host::Rigidbody* body = nullptr;
        const host::GameObject* o = &Dropped<host::BoxCollider>(e, {0, 0.5f, 0}, &body)->Object();
        Play(e, settled);
        c.flip(*stage, *body);
        Play(e, 1);
        if (c.falls) {
            EXPECT_LT(o->Position().y, -2.0f);
        } else {
            EXPECT_NEAR(o->Position().y, 0.5f, 0.02f);
        }
    }
}

TEST_F(DynamicsTest, AKinematicBodyFollowsItsObjectPushesAndTurnsDynamicAtRestWhereItIs) {
    host::Engine engine;
    Stage(engine);
    host::Rigidbody* body = nullptr;
    Dropped<host::BoxCollider>(engine, {0, 0.5f, 0}, &body);
    body->isKinematic = true;
    host::GameObject& o = body->Object();
    const host::GameObject& pushed = Dropped<host::BoxCollider>(engine, {1.5f, 0.5f, 0})->Object();
    for (int i = 1; i <= 60; ++i) {
        o.SetPosition({2.0f * static_cast<float>(i) / 60, 0.5f, 0});  // carried along at 2 m/s
        engine.Frame(1.0f / 60);
        EXPECT_EQ(o.Position(), Vec3(2.0f * static_cast<float>(i) / 60, 0.5f, 0));
    }
    EXPECT_NEAR(body->Velocity().x, 2, 1e-3f);
    EXPECT_GT(pushed.Position().x, 2.9f);  // shoved ahead, never pushing back

    // Lifted in one frame (a fast upward motion), then let go.
    o.SetPosition({2, 3, 3});
    engine.Frame(1.0f / 60);
    body->SetIsKinematic(false);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->Velocity(), Vec3(0));
    Play(engine, 3);
    // Straight down from where it was let go: nothing of the carrying speed is kept.
    EXPECT_NEAR(o.Position().x, 2, 1e-3f);
    EXPECT_NEAR(o.Position().z, 3, 1e-3f);
    EXPECT_NEAR(o.Position().y, 0.5f, 0.02f);

    // Made kinematic in mid-air it stays there.
    o.SetPosition({2, 4, 3});
    Play(engine, 0.25f);
    body->SetIsKinematic(true);
    const Vec3 held = o.Position();
    EXPECT_LT(held.y, 4);
    Play(engine, 1);
    EXPECT_EQ(o.Position(), held);
}

TEST_F(DynamicsTest, ASleepingBodyWakesWhenAKinematicBodyComesUpToIt) {
    host::Engine engine;
    Stage(engine);
    host::Rigidbody* box = nullptr;
    Dropped<host::BoxCollider>(engine, {0, 0.5f, 0}, &box);
    host::Rigidbody* paddle = nullptr;
    Dropped<host::BoxCollider>(engine, {-6, 0.5f, 0}, &paddle);
    paddle->isKinematic = true;
    Play(engine, 3);  // the box falls asleep where it rests
    const Vec3 rest = box->Object().Position();

    // The paddle glides in at 2 m/s: far off, its steps move it alone, at the same speed.
    for (int i = 1; i <= 180; ++i) {
        paddle->Object().SetPosition({-6.0f + 2.0f * static_cast<float>(i) / 60, 0.5f, 0});
        engine.Frame(1.0f / 60);
        if (i == 60) {
            EXPECT_NEAR(paddle->Velocity().x, 2, 1e-3f);
            EXPECT_EQ(box->Object().Position(), rest);
        }
    }
    EXPECT_GT(box->Object().Position().x, rest.x + 0.5f);  // woken and shoved ahead
}

// A kinematic glide's end is composed inline: it must be Bullet's product to the bit, turned and
// scaled-looking frames alike.
TEST(ComposeTest, MatchesBulletsProductToTheBit) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < 2000; ++i) {
        const auto frame = [&] {
            const btVector3 axis = btVector3(unit(random), unit(random), unit(random)).normalized();
            // Every fourth one unturned, as the part of a volume on its body's own object is.
            const btQuaternion turn = i % 4 == 0 ? btQuaternion(0, 0, 0, 1) : btQuaternion(axis, 3.0f * unit(random));
            return btTransform(turn, 5.0f * btVector3(unit(random), unit(random), i % 3 == 0 ? 0.0f : unit(random)));
        };
        const btTransform a = frame(), b = frame();
        const btTransform want = a * b, got = host::Compose(a, b);
        EXPECT_EQ(std::memcmp(&want.getBasis(), &got.getBasis(), sizeof(btMatrix3x3)), 0) << i;
        EXPECT_EQ(std::memcmp(&want.getOrigin(), &got.getOrigin(), 3 * sizeof(btScalar)), 0) << i;
    }
}

// A kinematic glide's turn skips Bullet's angle at a step's end: it must still be Bullet's slerp
// to the bit, for turns from frame-sized to half a circle, either sign of the dot product.
TEST(GlideTurnTest, MatchesBulletsSlerpToTheBit) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float turns[] = {0.0f, 1e-6f, 1e-3f, 0.05f, 1.0f, 3.0f};
    for (int i = 0; i < 2000; ++i) {
        const btVector3 axis = btVector3(unit(random), unit(random), unit(random)).normalized();
        const btQuaternion from(axis, 3.0f * unit(random));
        const btVector3 other = btVector3(unit(random), unit(random), unit(random)).normalized();
        btQuaternion to = btQuaternion(other, turns[i % 6]) * from;
        if (i % 3 == 0) to = -to;  // the same turn the long way round
        for (const btScalar t : {btScalar(1), btScalar(0.5f)}) {
            const btQuaternion want = from.slerp(to, t), got = host::GlideTurn(from, to, t);
            EXPECT_EQ(std::memcmp(&want, &got, 4 * sizeof(btScalar)), 0) << i << " at " << t;
        }
    }
}

TEST_F(DynamicsTest, AKinematicBodyGlidingWhileAllSleepReportsItsMotionWhenRead) {
    host::Engine engine;
    Stage(engine);
    Dropped<host::BoxCollider>(engine, {0, 0.5f, 0});
    host::Rigidbody* paddle = nullptr;
    Dropped<host::BoxCollider>(engine, {-8, 0.5f, 0}, &paddle);
    paddle->isKinematic = true;
    Play(engine, 3);  // the box falls asleep: the paddle's glides run without a step

    // Carried at 2 m/s and turned at 1 rad/s, read only after many frames and again later.
    host::GameObject& o = paddle->Object();
    for (int i = 1; i <= 30; ++i) {
        const float t = static_cast<float>(i) / 60;
        o.SetPosition({-8.0f + 2.0f * t, 0.5f, 0});
        o.SetRotation(glm::angleAxis(t, Vec3(0, 1, 0)));
        engine.Frame(1.0f / 60);
    }
    EXPECT_NEAR(paddle->Velocity().x, 2, 1e-3f);
    EXPECT_NEAR(paddle->AngularVelocity().y, 1, 5e-3f);
    engine.Frame(1.0f / 60);  // held still
    EXPECT_NEAR(glm::length(paddle->Velocity()), 0, 1e-4f);
    EXPECT_NEAR(glm::length(paddle->AngularVelocity()), 0, 1e-4f);

    // Switched off, it keeps the velocity of its last glide.
    o.SetPosition(o.Position() + Vec3(0, 0, 0.05f));
    engine.Frame(1.0f / 60);
    paddle->SetEnabled(false);
    engine.Frame(1.0f / 60);
    EXPECT_NEAR(paddle->Velocity().z, 3, 1e-3f);
}

TEST_F(DynamicsTest, ABreathingKinematicBodyKeepsItsShapeAndAResizedOneIsRemade) {
    host::Engine engine;
    Stage(engine);
    host::Rigidbody* paddle = nullptr;
    Dropped<host::BoxCollider>(engine, {0, 0.5f, 0}, &paddle);
    paddle->isKinematic = true;
    host::Rigidbody* box = nullptr;
    Dropped<host::BoxCollider>(engine, {1.05f, 0.5f, 0}, &box);  // 5 cm from the paddle
    Play(engine, 3);
    const host::PhysicsWorld& world = host::PhysicsWorld::Of(engine);
    const uint64_t built = world.BodyBuilds();
    const Vec3 rest = box->Object().Position();

    // An animated breath of half a per cent neither rebuilds the paddle nor touches the box.
    for (int i = 0; i < 60; ++i) {
        paddle->Object().SetLocalScale(Vec3(1.0f + 0.005f * std::sin(0.3f * static_cast<float>(i))));
        engine.Frame(1.0f / 60);
    }
    EXPECT_EQ(world.BodyBuilds(), built);
    EXPECT_NEAR(box->Object().Position().x, rest.x, 1e-4f);

    // Half as wide again it is remade at once, and shoves the box out of it.
    paddle->Object().SetLocalScale({1.5f, 1, 1});
    engine.Frame(1.0f / 60);
    EXPECT_EQ(world.BodyBuilds(), built + 1);
    Play(engine, 1);
    EXPECT_GT(box->Object().Position().x, 1.2f);

    // Its volume moved off the body's centre (same shape, after frames of the same parts): remade.
    paddle->Object().GetComponent<host::BoxCollider>()->center = {0, 0.3f, 0};
    engine.Frame(1.0f / 60);
    EXPECT_EQ(world.BodyBuilds(), built + 2);
}

TEST_F(DynamicsTest, AStaticVolumeMovedWhileAllSleepCountsWhereItIsWhenAStepRunsOrItGoes) {
    host::Engine engine;
    Stage(engine);
    host::Rigidbody* box = nullptr;
    Dropped<host::BoxCollider>(engine, {0, 0.5f, 0}, &box);
    host::GameObject* shelf = engine.CreateObject("shelf");
    shelf->SetPosition({5, 1, 0});
    shelf->AddComponent<host::BoxCollider>()->size = {2, 0.2f, 2};
    const host::GameObject& perched = Dropped<host::BoxCollider>(engine, {5, 1.6f, 0})->Object();
    host::GameObject* block = engine.CreateObject("block");
    block->SetPosition({10, 0.5f, 10});
    block->AddComponent<host::BoxCollider>();
    Play(engine, 3);  // both boxes asleep
    const Vec3 rest = box->Object().Position();
    const float perchedY = perched.Position().y;

    // Moved while nothing is awake: the shelf from under the perched box, the block 20 cm into
    // the other one. Neither wakes anything.
    shelf->SetPosition({-5, 1, 0});
    engine.Frame(1.0f / 60);
    block->SetPosition({0.8f, 0.5f, 0});
    Play(engine, 0.5f);
    EXPECT_EQ(box->Object().Position(), rest);

    // The shelf goes from where it now is, far from the perched box, which sleeps on in the air.
    engine.Destroy(shelf);
    Play(engine, 0.5f);
    EXPECT_EQ(perched.Position().y, perchedY);

    // The woken box meets the block where it now is, which shoves it out.
    box->SetVelocity(Vec3(0.0f));
    Play(engine, 1);
    EXPECT_LT(box->Object().Position().x, rest.x - 0.1f);
}

TEST_F(DynamicsTest, ABodyLandsOnAStaticVolumeThatGrewAsItFell) {
    host::Engine engine;
    host::GameObject* pillar = engine.CreateObject("pillar");
    pillar->AddComponent<host::BoxCollider>()->size = {2, 0.1f, 2};
    const host::GameObject& box = Dropped<host::BoxCollider>(engine, {0, 2, 0})->Object();
    // Grows from 10 cm to 1 m tall over a third of a second while the box falls towards it.
    for (int i = 1; i <= 20; ++i) {
        pillar->SetLocalScale({1, 1.0f + 9.0f * static_cast<float>(i) / 20, 1});
        engine.Frame(1.0f / 60);
    }
    Play(engine, 2);
    EXPECT_NEAR(box.Position().y, 1.0f, 0.02f);  // on the grown top at 0.5
}

TEST_F(DynamicsTest, ATumblingBoxEndsInTheSamePoseAtAnyFrameRate) {
    struct Pose {
        Vec3 position;
        host::Quat rotation;
    };
    auto play = [](float fps) {
        host::Engine e;
        Stage(e)->Object().SetLocalEulerAngles({0, 0, 5});
        host::Rigidbody* body = nullptr;
        auto* box = Dropped<host::BoxCollider>(e, {0, 2, 0}, &body);
        box->size = {1, 0.5f, 0.7f};
        body->SetVelocity({3, 2, 1});
        body->SetAngularVelocity({4, 1, 6});
        Play(e, 2.5f, fps);
        return Pose{box->Object().Position(), box->Object().Rotation()};
    };
    const Pose reference = play(60);
    for (float fps : {30.0f, 45.0f, 120.0f}) {
        SCOPED_TRACE(fps);
        const Pose p = play(fps);
        EXPECT_LT(glm::length(p.position - reference.position), 1e-4f);
        EXPECT_GT(std::abs(glm::dot(p.rotation, reference.rotation)), 1 - 1e-6f);
    }
}

}  // namespace
