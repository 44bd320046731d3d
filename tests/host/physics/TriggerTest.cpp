// Trigger contacts: one enter and one exit per pass, to every component of both objects, and
// volumes that are switched off, deactivated or destroyed while touching.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Register.h"
#include "host/physics/Rigidbody.h"

namespace {

std::vector<std::string> g_events;

// Records every contact its object hears of, as "tag+other" or "tag-other".
class ContactLog : public host::Component {
public:
    std::string tag;

protected:
    void OnTriggerEnter(host::Collider& other) override {
        g_events.push_back(tag + "+" + other.Object().Name());
    }
    void OnTriggerExit(host::Collider& other) override {
        g_events.push_back(tag + "-" + other.Object().Name());
    }
};

// Switches the other volume off when it enters (like a mouth closing a caught item's volume).
class CloseOther : public host::Component {
protected:
    void OnTriggerEnter(host::Collider& other) override { other.SetEnabled(false); }
};

// Destroys the other volume's object when it enters.
class DestroyOther : public host::Component {
protected:
    void OnTriggerEnter(host::Collider& other) override { GetEngine().Destroy(&other.Object()); }
};

host::Collider* AddVolume(host::GameObject* o, host::ColliderShape shape, float extent, bool trigger) {
    host::Collider* c = nullptr;
    if (shape == host::ColliderShape::Box) {
        auto* box = o->AddComponent<host::BoxCollider>();
        box->size = host::Vec3(extent);
        c = box;
    } else {
        auto* sphere = o->AddComponent<host::SphereCollider>();
        sphere->radius = extent;
        c = sphere;
    }
    c->isTrigger = trigger;
    return c;
}

// An object with a volume (box edge or sphere radius `extent`) and a ContactLog tagged `name`.
host::GameObject* Volume(host::Engine& engine, const std::string& name, host::ColliderShape shape,
                         float extent, bool trigger, host::Vec3 position = {0, 0, 0},
                         host::GameObject* parent = nullptr) {
    host::GameObject* o = engine.CreateObject(name, parent);
    o->SetPosition(position);
    AddVolume(o, shape, extent, trigger);
    o->AddComponent<ContactLog>()->tag = name;
    return o;
}

class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetLogQuiet(true);
        host::RegisterPhysicsTypes(host::TypeRegistry::Global());
        g_events.clear();
    }
    void Frame() { engine.Frame(1.0f / 60); }
    host::GameObject* Volume(const std::string& name, host::ColliderShape shape, float extent, bool trigger,
                             host::Vec3 position = {0, 0, 0}) {
        return ::Volume(engine, name, shape, extent, trigger, position);
    }

    host::Engine engine;
};

struct SweepCase {
    const char* name;
    host::ColliderShape mover, target;
    float targetScale;  // of the target's parent
    bool moverTrigger, targetTrigger;
    bool layersApart;
    float touchX;  // |x| of the mover's centre below which the two touch; 0: never reported
};

TEST(TriggerSweepTest, PassingThroughGivesOneEnterAndOneExitToBothObjects) {
    host::SetLogQuiet(true);
    using S = host::ColliderShape;
    // The target (box edge 2 or radius 1) sits at the origin; the mover (box edge 1 or radius
    // 0.5) crosses it along x.
    const SweepCase cases[] = {
        {"sphere through box trigger", S::Sphere, S::Box, 1, false, true, false, 1.5f},
        {"box through box trigger", S::Box, S::Box, 1, false, true, false, 1.5f},
        {"sphere through sphere trigger", S::Sphere, S::Sphere, 1, false, true, false, 1.5f},
        {"trigger sphere through solid box", S::Sphere, S::Box, 1, true, false, false, 1.5f},
        {"both triggers", S::Sphere, S::Box, 1, true, true, false, 1.5f},
        {"world scale of the trigger applies", S::Sphere, S::Box, 2, false, true, false, 2.5f},
        {"neither is a trigger", S::Sphere, S::Box, 1, false, false, false, 0},
        {"layers that do not collide", S::Sphere, S::Box, 1, false, true, true, 0},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_events.clear();
        host::Engine engine;
        host::GameObject* holder = engine.CreateObject("holder");
        holder->SetLocalScale(host::Vec3(c.targetScale));
        Volume(engine, "target", c.target, c.target == S::Box ? 2.0f : 1.0f, c.targetTrigger, {0, 0, 0}, holder);
        host::GameObject* mover =
            Volume(engine, "mover", c.mover, c.mover == S::Box ? 1.0f : 0.5f, c.moverTrigger, {-4, 0, 0});
        if (c.layersApart) {
            mover->SetLayer(4);
            host::PhysicsWorld::Of(engine).SetLayerCollision(4, 0, false);
        }

        // Steps of 0.1 that never land exactly on a face; the x of each event is recorded.
        std::vector<float> at;
        for (int k = 0; k <= 80; ++k) {
            const float x = -4.05f + 0.1f * static_cast<float>(k);
            mover->SetPosition({x, 0, 0});
            const size_t before = g_events.size();
            engine.Frame(1.0f / 60);
            for (size_t i = before; i < g_events.size(); ++i) at.push_back(x);
        }
        if (c.touchX == 0) {
            EXPECT_TRUE(g_events.empty());
            continue;
        }
        EXPECT_EQ(g_events, (std::vector<std::string>{"target+mover", "mover+target", "target-mover",
                                                      "mover-target"}));
        ASSERT_EQ(at.size(), 4u);
        EXPECT_GT(at[0], -c.touchX);
        EXPECT_LT(at[0], -c.touchX + 0.1f);
        EXPECT_GT(at[2], c.touchX);
        EXPECT_LT(at[2], c.touchX + 0.1f);
    }
}

TEST(TriggerSweepTest, PairsAreFoundAlongWhicheverAxisTheVolumesSpreadOver) {
    host::SetLogQuiet(true);
    // A row of spheres (radius 0.5) far apart along one axis, so the sweep runs along it; beside
    // some of them a neighbour that touches it or sits apart along one of the other two axes. The
    // row stands off the origin differently along those two, so mixing them up shows.
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        g_events.clear();
        host::Engine engine;
        const auto along = [&](int a, float d) {
            host::Vec3 v(0.0f);
            v[(axis + a) % 3] = d;
            return v;
        };
        const host::Vec3 base = along(1, 5.0f) + along(2, -7.0f);
        for (int k = 0; k < 6; ++k)
            Volume(engine, "row" + std::to_string(k), host::ColliderShape::Sphere, 0.5f, true,
                   base + along(0, 3.0f * static_cast<float>(k)));
        const struct {
            int row, offsetAxis;
            float offset;
        } neighbours[] = {{0, 0, 0.9f}, {1, 1, 2.0f}, {2, 2, 2.0f}, {3, 1, 0.9f}, {4, 2, 0.9f}};
        for (const auto& n : neighbours)
            Volume(engine, "by" + std::to_string(n.row), host::ColliderShape::Sphere, 0.5f, true,
                   base + along(0, 3.0f * static_cast<float>(n.row)) + along(n.offsetAxis, n.offset));
        engine.Frame(1.0f / 60);
        std::sort(g_events.begin(), g_events.end());
        EXPECT_EQ(g_events, (std::vector<std::string>{"by0+row0", "by3+row3", "by4+row4", "row0+by0", "row3+by3",
                                                      "row4+by4"}));
    }
}

TEST_F(TriggerTest, ContactsArriveInThePhysicsPhaseOfTheFrameThatSeesThem) {
    host::GameObject* box = Volume("box", host::ColliderShape::Box, 2, true);
    (void)box;
    // Created this frame, already touching: the next frame's physics reports it, before the
    // new object's first-frame hook.
    struct FirstFrame : host::Component {
        void OnFirstFrame() override { g_events.push_back("first"); }
    };
    host::GameObject* ball = Volume("ball", host::ColliderShape::Sphere, 0.5f, false);
    ball->AddComponent<FirstFrame>();
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"box+ball", "ball+box", "first"}));
    g_events.clear();
    Frame();
    EXPECT_TRUE(g_events.empty()) << "still touching: nothing new";
}

struct OffCase {
    const char* name;
    bool deactivateObject;  // else switch the collider component off
    bool offSideIsTrigger;
};

TEST(TriggerOffTest, AVolumeSwitchedOffLeavesSilentlyAndEntersAfreshWhenSwitchedOn) {
    host::SetLogQuiet(true);
    const OffCase cases[] = {
        {"sphere collider switched off", false, false},
        {"sphere object deactivated", true, false},
        {"trigger collider switched off", false, true},
        {"trigger object deactivated", true, true},
    };
    for (const OffCase& c : cases) {
        SCOPED_TRACE(c.name);
        host::Engine fresh;
        g_events.clear();
        host::GameObject* box = ::Volume(fresh, "box", host::ColliderShape::Box, 2, true);
        host::GameObject* ball = ::Volume(fresh, "ball", host::ColliderShape::Sphere, 0.5f, false);
        fresh.Frame(1.0f / 60);
        ASSERT_EQ(g_events.size(), 2u);
        g_events.clear();

        host::GameObject* off = c.offSideIsTrigger ? box : ball;
        auto setOn = [&](bool on) {
            if (c.deactivateObject) off->SetActive(on);
            else off->GetComponent<host::Collider>()->SetEnabled(on);
        };
        setOn(false);
        for (int i = 0; i < 3; ++i) fresh.Frame(1.0f / 60);
        EXPECT_TRUE(g_events.empty()) << "no exit to either side";
        EXPECT_EQ(host::PhysicsWorld::Of(fresh).TouchingPairCount(), 0u);

        setOn(true);
        fresh.Frame(1.0f / 60);
        EXPECT_EQ(g_events, (std::vector<std::string>{"box+ball", "ball+box"}));
        g_events.clear();
        ball->SetPosition({5, 0, 0});
        fresh.Frame(1.0f / 60);
        EXPECT_EQ(g_events, (std::vector<std::string>{"box-ball", "ball-box"}));
    }
}

TEST_F(TriggerTest, DestroyingOneSideMidContactCallsNothingOnItAndGivesTheSurvivorNoExit) {
    host::GameObject* box = Volume("box", host::ColliderShape::Box, 2, true);
    host::GameObject* ball = Volume("ball", host::ColliderShape::Sphere, 0.5f, false);
    Frame();
    ASSERT_EQ(g_events.size(), 2u);
    g_events.clear();

    engine.Destroy(ball);
    Frame();  // destroyed at the end of this frame
    // A new volume at the same place takes the freed slots: it is a new pair, not the old one.
    host::GameObject* again = Volume("again", host::ColliderShape::Sphere, 0.5f, false);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"box+again", "again+box"}));
    g_events.clear();

    // The trigger itself goes while touching.
    engine.Destroy(box);
    Frame();
    again->SetPosition({9, 0, 0});
    Frame();
    Frame();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(TriggerTest, AHandlerThatDestroysTheOtherObjectStillFinishesThePairSafely) {
    host::GameObject* box = Volume("box", host::ColliderShape::Box, 2, true);
    box->AddComponent<DestroyOther>();
    Volume("ball", host::ColliderShape::Sphere, 0.5f, false);
    Frame();
    // The ball is only marked for destruction during the delivery; it hears of the pair too.
    EXPECT_EQ(g_events, (std::vector<std::string>{"box+ball", "ball+box"}));
    g_events.clear();
    Frame();
    Frame();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(engine.FindObject("ball"), nullptr);
}

TEST_F(TriggerTest, AVolumeClosedByAnEarlierHandlerMissesItsOtherEntersOfTheSameFrame) {
    // Two mouths reach one item in the same frame; the first to hear of it closes the item.
    host::GameObject* first = Volume("first", host::ColliderShape::Box, 1, true, {-0.9f, 0, 0});
    first->AddComponent<CloseOther>();
    Volume("second", host::ColliderShape::Box, 1, true, {0.9f, 0, 0});
    host::GameObject* item = Volume("item", host::ColliderShape::Sphere, 0.5f, false);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"first+item", "item+first"}));
    g_events.clear();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(g_events.empty());

    // Open again: the second mouth, still touching, hears of it now (and so does the first,
    // which closes it once more).
    item->GetComponent<host::Collider>()->SetEnabled(true);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"first+item", "item+first"}));
    g_events.clear();

    // Opened again before the next step: to the first mouth it never left; the second one,
    // which never heard of it, does now.
    item->GetComponent<host::Collider>()->SetEnabled(true);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"second+item", "item+second"}));
}

TEST_F(TriggerTest, VolumesOnOneObjectOrOneRigidBodyNeverPair) {
    host::GameObject* body = engine.CreateObject("body");
    body->AddComponent<host::Rigidbody>()->isKinematic = true;
    body->AddComponent<host::BoxCollider>()->isTrigger = true;
    body->AddComponent<host::SphereCollider>();
    host::GameObject* limb = engine.CreateObject("limb", body);
    limb->AddComponent<host::SphereCollider>();
    body->AddComponent<ContactLog>()->tag = "body";
    limb->AddComponent<ContactLog>()->tag = "limb";
    Frame();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(host::PhysicsWorld::Of(engine).TouchingPairCount(), 0u);
}

TEST_F(TriggerTest, VolumesJoinAndLeaveABodyAsBodiesComeAndGoAndObjectsChangeParent) {
    host::GameObject* rig = engine.CreateObject("rig");
    host::GameObject* elsewhere = engine.CreateObject("elsewhere");
    ::Volume(engine, "hand", host::ColliderShape::Sphere, 0.5f, true, {0, 0, 0}, rig);
    host::GameObject* glove = ::Volume(engine, "glove", host::ColliderShape::Sphere, 0.5f, true, {0.2f, 0, 0}, rig);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"hand+glove", "glove+hand"}));
    g_events.clear();

    // Items made and destroyed elsewhere leave what each volume belongs to as it was.
    engine.Destroy(engine.CreateObject("passing", elsewhere));
    Frame();
    EXPECT_TRUE(g_events.empty());

    // A body made on their parent takes both in: the pair stops counting.
    auto* body = rig->AddComponent<host::Rigidbody>();
    body->isKinematic = true;
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"hand-glove", "glove-hand"}));
    g_events.clear();

    // One moved out from under it counts again.
    glove->SetParent(elsewhere);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"hand+glove", "glove+hand"}));
    g_events.clear();
    glove->SetParent(rig);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"hand-glove", "glove-hand"}));
    g_events.clear();

    // The body destroyed (at the end of the frame): they pair again at the next.
    engine.Destroy(body);
    Frame();
    EXPECT_TRUE(g_events.empty());
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"hand+glove", "glove+hand"}));
}

TEST_F(TriggerTest, OverlappingPairsFollowChangesOfTriggerFlagsAndLayers) {
    host::GameObject* box = Volume("box", host::ColliderShape::Box, 2, false);
    host::GameObject* ball = Volume("ball", host::ColliderShape::Sphere, 0.5f, false);
    Frame();
    EXPECT_TRUE(g_events.empty());
    // Made a trigger while already overlapping (a ragdoll going back to animation).
    box->GetComponent<host::Collider>()->isTrigger = true;
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"box+ball", "ball+box"}));
    g_events.clear();

    ball->SetLayer(6);
    host::PhysicsWorld::Of(engine).SetLayerCollision(6, 0, false);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"box-ball", "ball-box"}));
    g_events.clear();
    host::PhysicsWorld::Of(engine).SetLayerCollision(6, 0, true);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"box+ball", "ball+box"}));
    g_events.clear();
    box->GetComponent<host::Collider>()->isTrigger = false;
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"box-ball", "ball-box"}));
}

TEST_F(TriggerTest, PairsOfVolumesThatStayPutKeepTheirStateUntilOneMoves) {
    host::GameObject* box = Volume("box", host::ColliderShape::Box, 1.0f, true);
    host::GameObject* ball = Volume("ball", host::ColliderShape::Sphere, 0.3f, false, {0.7f, 0, 0});
    host::GameObject* far = Volume("far", host::ColliderShape::Sphere, 0.3f, false, {5, 0, 0});
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"box+ball", "ball+box"}));

    // A query between steps places the volumes too; the next step must still see the move.
    g_events.clear();
    ball->SetPosition({3, 0, 0});
    far->SetPosition({0.7f, 0, 0});
    EXPECT_EQ(host::PhysicsWorld::Of(engine).OverlapSphere({0.7f, 0, 0}, 0.1f).size(), 1u);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"box-ball", "ball-box", "box+far", "far+box"}));

    // The trigger itself moving apart (through its parent) ends the pair.
    g_events.clear();
    host::GameObject* holder = engine.CreateObject("holder");
    box->SetParent(holder);
    holder->SetLocalPosition({0, 4, 0});
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"box-far", "far-box"}));

    // Off a turned box's edge, inside its bounds but clear of it (0.35 from its face): growing
    // and shrinking where it stands starts and ends the pair, however long both were still.
    g_events.clear();
    holder->SetLocalPosition({0, 0, 0});
    box->SetRotation(glm::angleAxis(glm::radians(45.0f), host::Vec3(0, 0, 1)));
    far->SetPosition({0.6f, 0.6f, 0});
    auto* sphere = far->GetComponent<host::SphereCollider>();
    sphere->radius = 0.1f;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(g_events.empty());
    for (const float radius : {0.4f, 0.1f}) {
        sphere->radius = radius;
        for (int i = 0; i < 3; ++i) Frame();
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"box+far", "far+box", "box-far", "far-box"}));
}

// An animated limb's capsule changes size every frame while staying in the world: its bounds and
// contacts must follow the new size, entering and leaving once.
TEST_F(TriggerTest, ACapsuleResizedEveryFrameEntersAndLeavesOnce) {
    struct Case {
        const char* name;
        host::Vec3 ballAt;
        host::Vec3 growth;  // added to the limb's scale each frame
        int frames;         // growing, then as many shrinking
    };
    for (const Case c : {Case{"across", {0.5f, 0, 0}, {0.25f, 0, 0.25f}, 20},
                         Case{"along", {0, 1.0f, 0}, {0, 0.1f, 0}, 20}}) {
        g_events.clear();
        host::GameObject* limb = engine.CreateObject("limb");
        auto* capsule = limb->AddComponent<host::CapsuleCollider>();
        capsule->radius = 0.1f;
        capsule->height = 1.0f;
        capsule->isTrigger = true;
        limb->AddComponent<ContactLog>()->tag = "limb";
        host::GameObject* ball = Volume("ball", host::ColliderShape::Sphere, 0.1f, false, c.ballAt);
        Frame();
        EXPECT_TRUE(g_events.empty()) << c.name;
        for (int i = 0; i < c.frames; ++i) {
            limb->SetLocalScale(limb->LocalScale() + c.growth);
            Frame();
        }
        std::sort(g_events.begin(), g_events.end());  // which side hears first follows object ids
        EXPECT_EQ(g_events, (std::vector<std::string>{"ball+limb", "limb+ball"})) << c.name;
        g_events.clear();
        for (int i = 0; i < c.frames; ++i) {
            limb->SetLocalScale(limb->LocalScale() - c.growth);
            Frame();
        }
        std::sort(g_events.begin(), g_events.end());
        EXPECT_EQ(g_events, (std::vector<std::string>{"ball-limb", "limb-ball"})) << c.name;
        engine.Destroy(limb);
        engine.Destroy(ball);
        Frame();
    }
}

}  // namespace
