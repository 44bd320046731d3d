// The rig on top of the animator: a look-at turns a bone towards its target by the weight within
// the limit, frame after frame, and switching the rig off or losing the target gives the bone back
// the animated pose.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Reflection.h"
#include "host/anim/Animator.h"
#include "host/anim/AnimatorController.h"
#include "host/anim/LookAtConstraint.h"
#include "host/anim/Register.h"
#include "host/anim/RigBuilder.h"

namespace {

using host::Quat;
using host::Vec3;

// Drives two equal characters through the same frames, one with a rig and one without, and
// compares bone rotations, so that the plain one shows what the rig was given to work on. Build
// makes the whole scene and fills the pointers the tests use, Spin starts the same clip on both
// characters, and Frames advances the engine, after which the results are read. A frame lasts a
// quarter of a second, so at 90 degrees a second the arm moves 22.5 degrees between checks and a
// pose left from the frame before would show.
constexpr float kFrame = 0.25f;

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, hence
// the clamp. Neither vector may have zero length, since normalizing it would give NaN too.
float DegreesBetween(Vec3 a, Vec3 b) {
    const float c = std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

// Compares bit for bit, without a tolerance: a bone must get back exactly the pose it had. A
// quaternion and its negative count as different here, though they turn a vector alike.
bool SameRotation(Quat a, Quat b) { return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z; }

// Two identical characters side by side in the same place, both playing tests/host/anim/data
// probe.json (its "Spin" turns "Arm" about y at 90 degrees a second): "Man" carries the rig, "Twin"
// shows what the animation alone does. The rig's object "Rig" looks with Man's "Arm" (animated) and
// "Head" (no clip touches it) at "Target".
class RigBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RegisterAnimationTypes(host::TypeRegistry::Global());
        host::SetLogQuiet(true);
        Build();
    }

    // A fresh engine with both characters, the rig and the target; nothing has run yet.
    void Build() {
        // The old engine goes before the new one is made. Object pointers from an earlier Build
        // are then dead, so tests that build again must use the fields refilled below.
        engine.reset();
        host::EngineConfig config;
        config.assetsRoot = SMOOCH_ANIM_TEST_DATA_DIR;
        engine = std::make_unique<host::Engine>(config);
        std::string error;
        auto controller = std::dynamic_pointer_cast<host::AnimatorController>(
            engine->Assets().LoadAsset("data/probe.json", error));
        ASSERT_TRUE(controller) << error;
        host::Engine::HookBatch batch(*engine);
        man = Character("Man");
        twin = Character("Twin");
        arm = man->FindChild("Arm");
        head = man->FindChild("Head");
        // Only the twin's arm is kept. No clip moves the head, so its animated pose is already
        // known as headPose.
        twinArm = twin->FindChild("Arm");
        target = engine->CreateObject("Target");
        // Listed before the animator: the rig still comes after it.
        rig = man->AddComponent<host::RigBuilder>();
        host::GameObject* constraints = engine->CreateObject("Rig", man);
        armLook = constraints->AddComponent<host::LookAtConstraint>();
        armLook->bone = arm;
        armLook->target = target;
        headLook = constraints->AddComponent<host::LookAtConstraint>();
        headLook->bone = head;
        headLook->target = target;
        // The arm keeps the default axis, which the tests take to be +z. Aiming the head along +y
        // makes sure that the axis set on the constraint is really used.
        headLook->aimAxis = {0.0f, 1.0f, 0.0f};
        man->AddComponent<host::Animator>()->controller = controller;
        twin->AddComponent<host::Animator>()->controller = controller;
    }

    host::GameObject* Character(const std::string& name) {
        host::GameObject* root = engine->CreateObject(name);
        // The root is moved and turned so that local and world rotations of the bones differ;
        // mixing up the two spaces would change the results.
        root->SetPosition({1.0f, 0.0f, 2.0f});
        root->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        host::GameObject* a = engine->CreateObject("Arm", root);
        a->SetLocalPosition({0.5f, 1.0f, 0.0f});
        a->SetLocalEulerAngles({0.0f, 10.0f, 0.0f});
        host::GameObject* h = engine->CreateObject("Head", root);
        h->SetLocalPosition({0.0f, 1.6f, 0.0f});
        h->SetLocalRotation(headPose);
        return root;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    // Both characters start in the same frame, which keeps their clips in step; otherwise the
    // twin's arm would be no measure for the man's.
    void Spin() {
        man->GetComponent<host::Animator>()->Play("Spin");
        twin->GetComponent<host::Animator>()->Play("Spin");
    }

    std::unique_ptr<host::Engine> engine;
    host::GameObject* man = nullptr;
    host::GameObject* twin = nullptr;
    host::GameObject* arm = nullptr;
    host::GameObject* head = nullptr;
    host::GameObject* twinArm = nullptr;
    host::GameObject* target = nullptr;
    host::RigBuilder* rig = nullptr;
    host::LookAtConstraint* armLook = nullptr;
    host::LookAtConstraint* headLook = nullptr;
    const Quat headPose = host::QuatFromEuler({20.0f, 0.0f, 5.0f});
};

TEST_F(RigBuilderTest, TheAimAxisTurnsTowardsTheTargetByTheWeightWithinTheLimit) {
    struct Case {
        const char* name;
        float weight, maxAngle;
        Vec3 target;
    };
    // The cases run one after another on the same scene, so each starts with the bones as the case
    // before left them.
    const Case cases[] = {
        {"full weight reaches the target", 1.0f, 180.0f, {4.0f, 3.0f, -1.0f}},
        {"half weight turns half way", 0.5f, 180.0f, {4.0f, 3.0f, -1.0f}},
        {"the limit stops the turn", 1.0f, 25.0f, {4.0f, 3.0f, -1.0f}},
        {"the weight scales the limited turn", 0.5f, 25.0f, {4.0f, 3.0f, -1.0f}},
        {"weight 0 leaves the pose", 0.0f, 180.0f, {4.0f, 3.0f, -1.0f}},
        {"limit 0 leaves the pose", 1.0f, 0.0f, {4.0f, 3.0f, -1.0f}},
        {"weights above 1 count as 1", 3.0f, 180.0f, {-2.0f, 0.5f, 6.0f}},
        {"a target far round is limited", 0.75f, 40.0f, {-3.0f, -2.0f, 0.5f}},
    };
    Spin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->SetPosition(c.target);
        for (host::LookAtConstraint* look : {armLook, headLook}) {
            look->weight = c.weight;
            look->maxAngle = c.maxAngle;
        }
        // Several frames: the unanimated head must not creep on from its own last turn.
        for (int frame = 0; frame < 4; ++frame) {
            Frames(1);
            struct Bone {
                const host::GameObject* bone;
                Quat animatedWorld;
                Vec3 aimAxis;
            };
            // The twin stands in the same place with the same turn, so its arm's world rotation
            // can be used as it is. The head's is put together from the root's rotation and the
            // fixed local pose.
            const Bone bones[] = {{arm, twinArm->Rotation(), {0.0f, 0.0f, 1.0f}},
                                  {head, man->Rotation() * headPose, {0.0f, 1.0f, 0.0f}}};
            for (const Bone& b : bones) {
                SCOPED_TRACE(b.bone->Name() + " after frame " + std::to_string(frame));
                const Vec3 animatedAim = b.animatedWorld * b.aimAxis;
                const Vec3 aim = b.bone->Rotation() * b.aimAxis;
                const Vec3 toTarget = c.target - b.bone->Position();
                const float away = DegreesBetween(animatedAim, toTarget);
                // The limit cuts the angle first and the weight scales what is left: a target 100
                // degrees away with limit 25 and weight 0.5 gives 12.5 degrees, while one 10
                // degrees away gives 5.
                const float turn = std::min(c.weight, 1.0f) * std::min(away, c.maxAngle);
                EXPECT_NEAR(DegreesBetween(animatedAim, aim), turn, 0.05f);
                // Together the two checks fix the direction as well as the size of the turn: the
                // angles from the animated aim and to the target add up to the whole angle only if
                // the aim lies on the shortest arc between them.
                EXPECT_NEAR(DegreesBetween(aim, toTarget), away - turn, 0.05f);
            }
        }
    }
}

TEST_F(RigBuilderTest, SwitchedOffTheBonesShowTheAnimationAloneAndOnAgainTheyTurn) {
    Spin();
    Frames(3);
    // Shows that the rig was turning the arm before it is switched off; without this, the equal
    // poses below would prove nothing.
    ASSERT_FALSE(SameRotation(arm->LocalRotation(), twinArm->LocalRotation()));
    ASSERT_TRUE(host::CallOperation(*rig, "SetEnabled", false));
    host::OpValue enabled;
    ASSERT_TRUE(host::CallOperation(*rig, "Enabled", {}, &enabled));
    EXPECT_EQ(std::get<bool>(enabled), false);
    // Read before another frame runs, so switching off must itself restore the head. The arm is
    // compared only after the next frame, when the animator has posed it again.
    EXPECT_TRUE(SameRotation(head->LocalRotation(), headPose)) << "a bone no clip animates gets its pose back at once";
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1);
        EXPECT_TRUE(SameRotation(arm->LocalRotation(), twinArm->LocalRotation())) << "frame " << frame;
        EXPECT_TRUE(SameRotation(head->LocalRotation(), headPose)) << "frame " << frame;
    }

    ASSERT_TRUE(host::CallOperation(*rig, "SetEnabled", true));
    Frames(1);
    const Vec3 toTarget = target->Position() - arm->Position();
    EXPECT_NEAR(DegreesBetween(arm->Rotation() * Vec3(0.0f, 0.0f, 1.0f), toTarget), 0.0f, 0.05f);
}

TEST_F(RigBuilderTest, AConstraintWithoutALiveTargetLeavesTheAnimatedPose) {
    enum class Loss { TargetDestroyed, TargetCleared, ConstraintsOff };
    for (Loss loss : {Loss::TargetDestroyed, Loss::TargetCleared, Loss::ConstraintsOff}) {
        SCOPED_TRACE(static_cast<int>(loss));
        // Every loss needs a scene of its own, because a destroyed target or a disabled constraint
        // would carry over into the next case.
        Build();
        Spin();
        Frames(2);
        ASSERT_FALSE(SameRotation(head->LocalRotation(), headPose));
        switch (loss) {
            case Loss::TargetDestroyed: engine->Destroy(target); break;
            case Loss::TargetCleared: armLook->target = headLook->target = host::ObjectRef(); break;
            case Loss::ConstraintsOff:
                // Here the rig itself stays enabled and only its constraints are off, unlike in
                // the test above.
                armLook->SetEnabled(false);
                headLook->SetEnabled(false);
                break;
        }
        for (int frame = 0; frame < 2; ++frame) {
            Frames(1);
            EXPECT_TRUE(SameRotation(arm->LocalRotation(), twinArm->LocalRotation())) << "frame " << frame;
            EXPECT_TRUE(SameRotation(head->LocalRotation(), headPose)) << "frame " << frame;
        }
    }
}

TEST_F(RigBuilderTest, ATargetStraightBehindTurnsTheBoneRoundSidewaysByTheLimit) {
    headLook->weight = 0.0f;
    armLook->maxAngle = 40.0f;
    const Vec3 aim = arm->Rotation() * Vec3(0.0f, 0.0f, 1.0f);  // the arm rests, turned about y only
    // The target lies exactly opposite the aim, 180 degrees away, where the two directions have no
    // cross product to give a turning axis, so the rig has to choose one.
    target->SetPosition(arm->Position() - 3.0f * aim);
    Frames(1);
    const Vec3 turned = arm->Rotation() * Vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(DegreesBetween(aim, turned), 40.0f, 0.05f);
    // The aim starts level, so only a turn about the vertical keeps y at 0. Tipping over a level
    // axis at right angles to it by 40 degrees would give a y of about 0.64 up or down.
    EXPECT_NEAR(turned.y, 0.0f, 1e-5f) << "turned about the world's up, so it stays level";
}

// The rig gathers its constraints again only when something below it changed; each change below
// must still reach it. After the change the target moves: only a constraint the rig applies
// follows it.
TEST_F(RigBuilderTest, ChangesBelowTheRigReachItsListOfConstraints) {
    struct Case {
        const char* name;
        bool underRig, activeAtFirst;
        std::function<void(host::GameObject& holder)> change;
        bool applied;
    };
    // The lambdas read man through the fixture when they are called, after Build has replaced it,
    // so one table serves all the scenes.
    const Case cases[] = {
        {"a constraint added below", true, true, nullptr, true},
        {"moved in below", false, true, [&](host::GameObject& h) { h.SetParent(man); }, true},
        {"moved out", true, true, [&](host::GameObject& h) { h.SetParent(nullptr); }, false},
        {"activated below", true, false, [&](host::GameObject& h) { h.SetActive(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        target->SetPosition({3.0f, 2.0f, 5.0f});
        // No clip and no constraint of the fixture touches this bone, so only the holder's
        // constraint can turn it.
        host::GameObject* ear = engine->CreateObject("Ear", man);
        ear->SetLocalPosition({0.3f, 1.5f, 0.0f});
        host::GameObject* holder = engine->CreateObject("Holder", c.underRig ? man : nullptr);
        holder->SetActive(c.activeAtFirst);
        auto addLook = [&] {
            auto* look = holder->AddComponent<host::LookAtConstraint>();
            look->bone = ear;
            look->target = target;
        };
        // Where there is a change to make, the constraint exists before the rig first gathers; in
        // the first case adding it later is the change.
        if (c.change) addLook();
        Frames(2);  // the rig has gathered its constraints
        if (c.change) c.change(*holder);
        else addLook();
        Frames(1);
        // The man stands at x = 1 and the target jumps from x = 3 to x = -4, so an ear still aimed
        // at the old place, or back at rest, is far off the new one.
        target->SetPosition({-4.0f, 1.0f, 3.0f});
        Frames(1);
        const float off = DegreesBetween(ear->Rotation() * Vec3(0.0f, 0.0f, 1.0f), target->Position() - ear->Position());
        EXPECT_EQ(off < 0.05f, c.applied) << off << " degrees off";
    }
}

}  // namespace
