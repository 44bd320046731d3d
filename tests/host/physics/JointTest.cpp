// Joints: a limb hanging from a heavy box on the stage (or from the world) stays within the
// joint's limits while gravity pulls it, keeps its joint through kinematic switches and falls
// once the other side goes; a limb authored in a scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/physics/Collider.h"
#include "host/physics/Joint.h"
#include "host/physics/Register.h"
#include "host/physics/Rigidbody.h"

namespace {

using host::Vec3;

const Vec3 kAnchor{0.5f, 0.5f, 0};  // the +x face of the box

struct Rig {
    host::Rigidbody* box = nullptr;  // null when the limb hangs from the world
    host::GameObject* limb = nullptr;
};

// A box of mass 50 resting on the stage with its +x face over the stage's edge, and a limb: a
// capsule of length 1 reaching along +x from its object, which sits at that face, held by a J.
template <typename J>
Rig Hang(host::Engine& engine, J*& joint, bool toWorld = false) {
    host::GameObject* stage = engine.CreateObject("stage");
    stage->SetPosition({-4.75f, -0.5f, 0});
    stage->AddComponent<host::BoxCollider>()->size = {10.5f, 1, 4};
    Rig rig;
    if (!toWorld) {
        host::GameObject* box = engine.CreateObject("box");
        box->SetPosition({0, 0.5f, 0});
        box->AddComponent<host::BoxCollider>();
        rig.box = box->AddComponent<host::Rigidbody>();
        rig.box->mass = 50;
    }
    rig.limb = engine.CreateObject("limb");
    rig.limb->SetPosition(kAnchor);
    auto* capsule = rig.limb->AddComponent<host::CapsuleCollider>();
    capsule->radius = 0.1f;
    capsule->height = 1;
    capsule->direction = 0;
    capsule->center = {0.5f, 0, 0};
    rig.limb->AddComponent<host::Rigidbody>();
    joint = rig.limb->AddComponent<J>();
    joint->connectedBody = rig.box;
    return rig;
}

// The limb's turn about z from its rest pose along +x, in degrees (gravity makes it negative).
float AngleAboutZ(const host::GameObject& limb) {
    const Vec3 d = limb.Right();
    return glm::degrees(std::atan2(d.y, d.x));
}

class JointTest : public ::testing::Test {
protected:
    void SetUp() override { host::SetLogQuiet(true); }
};

TEST_F(JointTest, AConeTwistJointHoldsTheLimbOnItsAnchorWithinItsSwingLimits) {
    struct Case {
        const char* name;
        Vec3 swingAxis;
        float limit1, limit2;
        bool toWorld;
        float expected;  // the droop about z the limits allow
    };
    const Case cases[] = {
        {"swingLimit1 bounds the swing about swingAxis", {0, 0, 1}, 30, 10, false, 30},
        {"swingLimit2 bounds the swing square to swingAxis", {0, 1, 0}, 10, 30, false, 30},
        {"swingLimit1 does not bound the swing square to swingAxis", {0, 1, 0}, 30, 10, false, 10},
        {"joined to the world", {0, 0, 1}, 20, 10, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Engine e;
        host::CharacterJoint* joint = nullptr;
        const Rig rig = Hang(e, joint, c.toWorld);
        joint->axis = {1, 0, 0};
        joint->swingAxis = c.swingAxis;
        joint->swingLimit1 = c.limit1;
        joint->swingLimit2 = c.limit2;
        float deepest = 0, drift = 0;
        for (int i = 0; i < 180; ++i) {
            e.Frame(1.0f / 60);
            deepest = std::min(deepest, AngleAboutZ(*rig.limb));
            drift = std::max(drift, glm::length(rig.limb->Position() - kAnchor));
        }
        EXPECT_GT(deepest, -c.expected - 4);
        EXPECT_LT(AngleAboutZ(*rig.limb), -c.expected + 4);
        EXPECT_LT(drift, 0.03f);
    }
}

TEST_F(JointTest, AHingeTurnsOnlyAboutItsAxisAndStopsAtItsLimits) {
    struct Case {
        const char* name;
        Vec3 axis;
        bool useLimits;
        float minAngle, maxAngle;
        float lowest, highest;  // bounds of the turn about z over the run
        float settles;          // about z at the end, with limits
    };
    const Case cases[] = {
        {"the limb falls to minAngle", {0, 0, 1}, true, -40, 10, -44, 1, -40},
        {"a reversed axis makes the fall count up, to maxAngle", {0, 0, -1}, true, -10, 40, -44, 1, -40},
        {"a small range", {0, 0, 1}, true, -10, 60, -14, 1, -10},
        {"no limits: it swings down until it meets the stage's side", {0, 0, 1}, false, 0, 0, -100, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Engine e;
        host::HingeJoint* joint = nullptr;
        const Rig rig = Hang(e, joint);
        joint->axis = c.axis;
        joint->useLimits = c.useLimits;
        joint->minAngle = c.minAngle;
        joint->maxAngle = c.maxAngle;
        float lowest = 0, highest = 0, offPlane = 0;
        for (int i = 0; i < 240; ++i) {
            e.Frame(1.0f / 60);
            lowest = std::min(lowest, AngleAboutZ(*rig.limb));
            highest = std::max(highest, AngleAboutZ(*rig.limb));
            offPlane = std::max(offPlane, std::abs(rig.limb->Right().z));
        }
        EXPECT_GT(lowest, c.lowest);
        EXPECT_LT(highest, c.highest);
        if (c.useLimits) {
            EXPECT_NEAR(AngleAboutZ(*rig.limb), c.settles, 4);
        } else {
            EXPECT_LT(lowest, -70);
        }
        EXPECT_LT(offPlane, 0.02f);
    }
}

TEST_F(JointTest, AJointOutlivesKinematicSwitchesOfEitherSideAndGoesWithItsBody) {
    host::Engine e;
    host::CharacterJoint* joint = nullptr;
    const Rig rig = Hang(e, joint);
    auto* limbBody = rig.limb->GetComponent<host::Rigidbody>();
    auto held = [&] { return glm::length(rig.limb->Position() - (rig.box->Object().Position() + Vec3(0.5f, 0, 0))); };
    for (int i = 0; i < 60; ++i) e.Frame(1.0f / 60);
    EXPECT_LT(held(), 0.03f);

    // The limb held still for a while, then let go again.
    limbBody->SetIsKinematic(true);
    for (int i = 0; i < 30; ++i) e.Frame(1.0f / 60);
    limbBody->SetIsKinematic(false);
    for (int i = 0; i < 60; ++i) e.Frame(1.0f / 60);
    EXPECT_LT(held(), 0.03f);

    // The box made kinematic and lifted carries the limb up with it.
    rig.box->SetIsKinematic(true);
    for (int i = 1; i <= 60; ++i) {
        rig.box->Object().SetPosition({0, 0.5f + static_cast<float>(i) / 60, 0});
        e.Frame(1.0f / 60);
    }
    EXPECT_GT(rig.limb->Position().y, 1.4f);
    EXPECT_LT(held(), 0.05f);

    e.Destroy(rig.box);
    for (int i = 0; i < 60; ++i) e.Frame(1.0f / 60);
    EXPECT_LT(rig.limb->Position().y, -2);
}

TEST_F(JointTest, ALimbAuthoredInASceneHangsOnItsChest) {
    host::RegisterPhysicsTypes(host::TypeRegistry::Global());
    host::EngineConfig config;
    config.assetsRoot = SMOOCH_PHYSICS_TEST_DATA;
    host::Engine e(config);
    std::string error;
    ASSERT_TRUE(e.LoadSceneNow(1, error)) << error;
    host::GameObject* chest = e.FindObject("Chest");
    host::GameObject* arm = e.FindObject("UpperArm");
    auto* joint = arm->GetComponent<host::CharacterJoint>();
    ASSERT_TRUE(joint);
    EXPECT_EQ(joint->connectedBody.Get(), chest->GetComponent<host::Rigidbody>());
    EXPECT_EQ(joint->swingLimit1, 60);
    EXPECT_EQ(arm->GetComponent<host::Rigidbody>()->collisionDetectionMode,
              host::CollisionDetectionMode::ContinuousDynamic);
    for (int i = 0; i < 120; ++i) e.Frame(1.0f / 60);
    // Held at the shoulder, reaching out along z, its hand sunk towards the stage.
    EXPECT_LT(glm::length(arm->Position() - chest->TransformPoint({0.35f, 0, 0.2f})), 0.03f);
    EXPECT_GT(glm::dot(arm->Forward(), chest->Forward()), std::cos(glm::radians(35.0f)));
    EXPECT_LT(arm->Forward().y, 0);
}

}  // namespace
