// The ragdoll of tests/fx/data/ragdoll/scenes/ragdoll.json: "Hero" (turned 30 degrees) with an
// animator, a rig and ten limbs below "Hips", each a kinematic body with a trigger volume (box,
// sphere or capsule) and, below the hips, a joint to its parent limb. Its accessories, in order:
// "Hat" (on the head, tilted, with an FXUtils), "Glasses" (on the head) and "Bag" (on the hips,
// with an FXUtils), each with a kinematic body of its own.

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
#include "fx/FXRagdoll.h"
#include "fx/FXUtils.h"
#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Trace.h"
#include "host/anim/Animator.h"
#include "host/anim/RigBuilder.h"
#include "host/physics/Collider.h"
#include "host/physics/Joint.h"
#include "host/physics/Rigidbody.h"

namespace {

namespace fs = std::filesystem;
using host::GameObject;
using Names = std::vector<std::string>;

// Switches a ragdoll between its animated and its loose state and checks what follows for the
// limbs, the accessories, the animator and the rig. Each test starts from a freshly loaded scene
// that has run one frame. Effects are read in two ways: directly from the components, and from the
// trace file, which shows what was raised and in which order. Dropped accessories leave copies
// with the same names, so the fixture looks up the originals before anything is switched and keeps
// those pointers.
constexpr float kFrame = 1.0f / 60.0f;
const Names kLimbs = {"Hips",      "Head",      "UpperArmL", "LowerArmL", "UpperArmR",
                      "LowerArmR", "UpperLegL", "LowerLegL", "UpperLegR", "LowerLegR"};
// The order matters: it is the order in which accessories are expected to drop, and Find pairs
// these names with the stored pointers by index.
const Names kAccessories = {"Hat", "Glasses", "Bag"};

class FXRagdollTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        host::SetLogQuiet(true);
        // The process id and the fixture's address keep test processes running side by side from
        // writing to the same trace file.
        tracePath = fs::temp_directory_path() / ("smooch-ragdoll-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(this)) + ".jsonl");
        host::EngineConfig config;
        config.assetsRoot = (fs::path(__FILE__).parent_path() / "data" / "ragdoll").string();
        engine = std::make_unique<host::Engine>(config);
        std::string error;
        ASSERT_TRUE(engine->GetTrace().Open(tracePath.string(), error)) << error;
        const auto scene = engine->Assets().LoadScene("scenes/ragdoll.json", error);
        ASSERT_TRUE(scene) << error;
        engine->Instantiate(*scene->objects);
        hero = engine->FindObject("Hero");
        ragdoll = hero->GetComponent<fx::FXRagdoll>();
        animator = hero->GetComponent<host::Animator>();
        rig = hero->GetComponent<host::RigBuilder>();
        // SetUp can run more than once on one fixture, so pointers into the previous engine have
        // to go before the new ones are added.
        accessories.clear();
        for (const std::string& name : kAccessories) accessories.push_back(engine->FindObject(name));
        engine->Frame(kFrame);
    }
    void TearDown() override {
        // The engine goes first because its trace has the file open. Every raw pointer in the
        // fixture dangles from here until SetUp looks it up again.
        engine.reset();
        fs::remove(tracePath);
    }

    // A limb, or an accessory on the character (not its copy).
    GameObject* Find(const std::string& name) const {
        // After a drop, the original and its copy share a name, so a lookup by name could return
        // either. Accessories are therefore answered from the pointers taken in SetUp.
        for (size_t i = 0; i < kAccessories.size(); ++i)
            if (kAccessories[i] == name) return accessories[i];
        return engine->FindObject(name);
    }
    host::Rigidbody* Body(const std::string& name) const { return Find(name)->GetComponent<host::Rigidbody>(); }
    host::Collider* Volume(const std::string& name) const { return Find(name)->GetComponent<host::Collider>(); }

    // Objects at the scene root named `name`, other than the original: the loose copies.
    std::vector<GameObject*> Copies(const std::string& name) const {
        std::vector<GameObject*> copies;
        // Only root objects are searched. The originals hang below the head or the hips, so they
        // are not counted.
        for (host::ObjectId id : engine->RootObjects())
            if (GameObject* o = engine->Find(id); o && o->Name() == name) copies.push_back(o);
        return copies;
    }

    // The `object` field of every trace line of event `ev` so far (with `on` for `ragdoll`).
    Names Traced(const std::string& ev) const {
        // Tests read the trace right after a switch, without running a frame, so the pending
        // events have to be closed off before the file is opened.
        engine->GetTrace().EndFrame();
        Names out;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j["ev"] != ev) continue;
            // A line with an `on` field gives "Hero on" or "Hero off"; a line without one, such as
            // a `detach`, gives the bare object name.
            out.push_back(j["object"].get<std::string>() + (j.contains("on") ? (j["on"].get<bool>() ? " on" : " off") : ""));
        }
        return out;
    }

    // Every limb: kinematic and its volume a trigger (animated), or neither (ragdoll).
    void ExpectLimbs(bool animated) const {
        for (const std::string& limb : kLimbs) {
            EXPECT_EQ(Body(limb)->isKinematic, animated) << limb;
            EXPECT_EQ(Volume(limb)->isTrigger, animated) << limb;
        }
    }

    // Goes through the operation by name rather than the C++ setter. The assertion ends only this
    // helper, so a calling test carries on after a failure.
    void Switch(bool on) { ASSERT_TRUE(host::CallOperation(*ragdoll, "SetEnableRagdoll", on)); }

    std::unique_ptr<host::Engine> engine;
    fs::path tracePath;
    // These pointers are owned by the engine and are valid only as long as it is.
    GameObject* hero = nullptr;
    fx::FXRagdoll* ragdoll = nullptr;
    host::Animator* animator = nullptr;
    host::RigBuilder* rig = nullptr;
    std::vector<GameObject*> accessories;  // as kAccessories
};

TEST_F(FXRagdollTest, TheAuthoredStateIsOnlyStored) {
    EXPECT_TRUE(ragdoll->IsKinematic());
    EXPECT_TRUE(ragdoll->IsTrigger());
    EXPECT_EQ(ragdoll->CollisionDetecionMode(), host::CollisionDetectionMode::ContinuousDynamic);
    EXPECT_FALSE(ragdoll->EnableRagdoll());
    // The ragdoll holds ContinuousDynamic while its limbs are still Discrete: loading the scene
    // and running a frame does not push the stored values onto the bodies.
    for (const std::string& limb : kLimbs)
        EXPECT_EQ(Body(limb)->collisionDetectionMode, host::CollisionDetectionMode::Discrete) << limb;
    EXPECT_TRUE(animator->Enabled());
    EXPECT_TRUE(rig->Enabled());
    EXPECT_EQ(Traced("ragdoll"), Names{});
}

TEST_F(FXRagdollTest, SwitchedOnTheLimbsGoLooseAndTheAccessoriesDropAsLooseCopiesWhereTheyWere) {
    Switch(true);
    EXPECT_TRUE(ragdoll->EnableRagdoll());
    EXPECT_FALSE(ragdoll->IsKinematic());
    EXPECT_FALSE(ragdoll->IsTrigger());
    ExpectLimbs(false);
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FALSE(rig->Enabled());
    for (const std::string& name : kAccessories) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Find(name)->ActiveSelf()) << "the accessory on the character is switched off";
        const std::vector<GameObject*> copies = Copies(name);
        ASSERT_EQ(copies.size(), 1u);
        const GameObject* copy = copies[0];
        EXPECT_TRUE(copy->ActiveInHierarchy());
        const GameObject* original = Find(name);
        EXPECT_NEAR(glm::length(copy->Position() - original->Position()), 0.0f, 1e-5f);
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1.
        EXPECT_NEAR(std::abs(glm::dot(copy->Rotation(), original->Rotation())), 1.0f, 1e-5f);
        EXPECT_FALSE(copy->GetComponent<fx::FXUtils>());
        ASSERT_TRUE(copy->GetComponent<host::Rigidbody>());
        EXPECT_FALSE(copy->GetComponent<host::Rigidbody>()->isKinematic);
    }
    EXPECT_TRUE(Find("Hat")->GetComponent<fx::FXUtils>()) << "the original keeps its effect";
    // Only the copy's body is let loose; the original's stays kinematic, ready for when the
    // accessory is switched back on.
    EXPECT_TRUE(Body("Hat")->isKinematic);
    EXPECT_EQ(Traced("ragdoll"), Names{"Hero on"});
    EXPECT_EQ(Traced("detach"), kAccessories);
}

TEST_F(FXRagdollTest, SwitchedOffAgainTheLimbsFollowTheBonesAndTheCopiesStay) {
    Switch(true);
    // Lets the loose limbs and copies simulate for a while, so that switching back starts from a
    // moved pose.
    for (int i = 0; i < 10; ++i) engine->Frame(kFrame);
    Switch(false);
    EXPECT_FALSE(ragdoll->EnableRagdoll());
    ExpectLimbs(true);
    EXPECT_TRUE(animator->Enabled());
    EXPECT_TRUE(rig->Enabled());
    for (const std::string& name : kAccessories) {
        EXPECT_TRUE(Find(name)->ActiveSelf()) << name;
        EXPECT_EQ(Copies(name).size(), 1u) << name;
    }
    EXPECT_EQ(Traced("ragdoll"), (Names{"Hero on", "Hero off"}));
    // Still one entry per accessory: switching off detaches nothing and does not remove the
    // copies.
    EXPECT_EQ(Traced("detach"), kAccessories);
}

// The accessories are walked in list order and the walk ends at the first inactive one, instead of
// skipping it. With "Glasses" off, "Hat" is copied and switched off, "Glasses" ends the walk, and
// "Bag" stays active on the character without a copy.
TEST_F(FXRagdollTest, DetachingStopsAtTheFirstAccessorySwitchedOff) {
    struct Case {
        const char* name;
        Names switchedOff;
        Names copied;
    };
    const Case cases[] = {
        {"switched on twice: the accessories are already off", {}, kAccessories},
        {"the second one off: the first is copied, the third stays", {"Glasses"}, {"Hat"}},
        {"the first one off: nothing is copied", {"Hat"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new scene and an empty trace, since copies and `detach` lines would
        // otherwise add up across cases.
        TearDown();
        SetUp();
        for (const std::string& name : c.switchedOff) Find(name)->SetActive(false);
        Switch(true);
        // The second switch must add no copies. In the first two cases "Hat" was switched off by
        // the first drop, and in the last it was off from the start, so the walk ends at once.
        Switch(true);
        EXPECT_EQ(Traced("detach"), c.copied);
        for (const std::string& name : kAccessories) {
            const bool copied = std::find(c.copied.begin(), c.copied.end(), name) != c.copied.end();
            const bool off = std::find(c.switchedOff.begin(), c.switchedOff.end(), name) != c.switchedOff.end();
            EXPECT_EQ(Copies(name).size(), copied ? 1u : 0u) << name;
            // An accessory stays active only if it was neither dropped nor switched off
            // beforehand, as "Bag" in the second case.
            EXPECT_EQ(Find(name)->ActiveSelf(), !copied && !off) << name;
        }
        // Switching off reactivates the whole list, including accessories that this test switched
        // off itself and that were never dropped.
        Switch(false);
        for (const std::string& name : kAccessories) EXPECT_TRUE(Find(name)->ActiveSelf()) << "every accessory back: " << name;
    }
}

TEST_F(FXRagdollTest, WithoutAnimatorOrRigOnlyTheBodiesAndAccessoriesSwitch) {
    ragdoll->animator = {};
    ragdoll->rigBuilder = {};
    Switch(true);
    ExpectLimbs(false);
    // Both components are still on the hero, but the ragdoll reaches them only through its two
    // fields. With those empty it leaves them enabled and still switches the bodies.
    EXPECT_TRUE(animator->Enabled());
    EXPECT_TRUE(rig->Enabled());
    EXPECT_EQ(Traced("detach"), kAccessories);
    Switch(false);
    ExpectLimbs(true);
}

TEST_F(FXRagdollTest, EverySetterAppliesToEveryListedBodyWhateverWasStored) {
    // One limb changed behind the ragdoll's back; setting the stored value again puts it right.
    Body("LowerArmR")->SetIsKinematic(false);
    Volume("LowerArmR")->SetIsTrigger(false);
    Body("LowerLegL")->SetCollisionDetectionMode(host::CollisionDetectionMode::Continuous);
    // True is already the stored value for both properties, so a setter that returned early on an
    // unchanged value would leave "LowerArmR" loose.
    ASSERT_TRUE(host::CallOperation(*ragdoll, "SetIsKinematic", true));
    ASSERT_TRUE(host::CallOperation(*ragdoll, "SetIsTrigger", true));
    ragdoll->SetCollisionDetecionMode(host::CollisionDetectionMode::ContinuousDynamic);
    ExpectLimbs(true);
    for (const std::string& limb : kLimbs)
        EXPECT_EQ(Body(limb)->collisionDetectionMode, host::CollisionDetectionMode::ContinuousDynamic) << limb;

    ragdoll->SetIsKinematic(false);
    ragdoll->SetIsTrigger(false);
    ExpectLimbs(false);
    // "Hat" has a body and a volume below the same rig, yet the setters go by the list and not by
    // the hierarchy.
    EXPECT_TRUE(Body("Hat")->isKinematic) << "bodies not listed are left alone";
    EXPECT_TRUE(Volume("Hat")->isTrigger);
}

TEST_F(FXRagdollTest, FindObjectsListsTheActiveBodiesBelowTheRigRootInHierarchyOrder) {
    auto listed = [this] {
        Names names;
        for (const host::Ref<host::Rigidbody>& ref : ragdoll->rigidbodies) names.push_back(ref ? ref->Object().Name() : "-");
        return names;
    };
    // Switching off the upper arm also takes "LowerArmL" out of the result, because a body below
    // an inactive object is not active in the hierarchy.
    Find("UpperArmL")->SetActive(false);
    Find("Glasses")->SetActive(false);
    ragdoll->animator = {};
    ASSERT_TRUE(host::CallOperation(*ragdoll, "FindObjects", {}));
    // The search goes by bodies, not by limbs, so the active accessories "Hat" and "Bag" are
    // listed too. Parents come before their children: "Hat" follows "Head", and "Bag" comes last
    // under the hips.
    EXPECT_EQ(listed(), (Names{"Hips", "Head", "Hat", "UpperArmR", "LowerArmR", "UpperLegL", "LowerLegL", "UpperLegR",
                               "LowerLegR", "Bag"}));
    EXPECT_EQ(ragdoll->animator.Get(), animator) << "the animator on the ragdoll's own object";

    ragdoll->rigRoot = {};
    ragdoll->rigidbodies = {Body("Head")};
    ragdoll->animator = {};
    ragdoll->FindObjects();
    EXPECT_EQ(listed(), Names{"Head"}) << "no rig root: the list stays";
    // Without a rig root the call ends before the animator lookup as well, so the cleared
    // reference stays empty.
    EXPECT_FALSE(ragdoll->animator);
}

TEST_F(FXRagdollTest, RemoveAllTakesEachListedLimbsVolumeJointAndBodyAtOnce) {
    // No frame runs between this call and the checks, so a removal put off to the end of the frame
    // would fail them.
    ASSERT_TRUE(host::CallOperation(*ragdoll, "RemoveAll", {}));
    for (const std::string& limb : kLimbs) {
        SCOPED_TRACE(limb);
        EXPECT_FALSE(Find(limb)->GetComponent<host::Collider>());
        EXPECT_FALSE(Find(limb)->GetComponent<host::Joint>());
        EXPECT_FALSE(Find(limb)->GetComponent<host::Rigidbody>());
    }
    EXPECT_TRUE(Body("Hat")) << "an accessory is not a listed limb";
    EXPECT_TRUE(Volume("Hat"));
    // Steps the engine with the limb parts gone, so that leftovers of the removed bodies or joints
    // would show up before the switch.
    for (int i = 0; i < 3; ++i) engine->Frame(kFrame);
    Switch(true);  // nothing left to switch but the accessories
    EXPECT_EQ(Traced("detach"), kAccessories);
}

}  // namespace
