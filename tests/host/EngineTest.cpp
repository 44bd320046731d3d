// Lifecycle order, inactive objects, destruction after the frame, handle safety, delayed calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Refs.h"

namespace {

std::vector<std::string> g_log;

class Recorder : public host::Component {
public:
    std::string tag = "r";
    int calls = 0;
    void Ping() { g_log.push_back(tag + ".Ping"); ++calls; }

protected:
    void OnCreate() override { g_log.push_back(tag + ".create"); }
    void OnEnable() override { g_log.push_back(tag + ".enable"); }
    void OnFirstFrame() override { g_log.push_back(tag + ".first"); }
    void OnTick() override { g_log.push_back(tag + ".tick"); }
    void OnLateTick() override { g_log.push_back(tag + ".late"); }
    void OnDisable() override { g_log.push_back(tag + ".disable"); }
    void OnDestroy() override { g_log.push_back(tag + ".destroy"); }
};

// Destroys its own object on its first tick and records what it can still do afterwards.
class SelfDestroyer : public host::Component {
public:
    bool ranAfterDestroy = false;

protected:
    void OnTick() override {
        GetEngine().Destroy(&Object());
        ranAfterDestroy = true;
        g_log.push_back(std::string("after destroy, alive=") +
                        (GetEngine().Find(Object().Id()) ? "yes" : "no"));
    }
};

struct Registered {
    Registered() {
        host::TypeRegistry::Global().Add<Recorder>("TestRecorder").Op("Ping", &Recorder::Ping);
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        static Registered once;
        host::SetLogQuiet(true);
        g_log.clear();
    }
    Recorder* AddRecorder(host::GameObject* o, std::string tag) {
        auto* r = o->AddComponent<Recorder>();
        r->tag = std::move(tag);
        return r;
    }
    host::Engine engine;
};

TEST_F(EngineTest, HooksRunInTheDocumentedOrder) {
    host::GameObject* parent = engine.CreateObject("parent");
    host::GameObject* child = engine.CreateObject("child", parent);
    {
        host::Engine::HookBatch batch(engine);
        AddRecorder(parent, "p");
        AddRecorder(child, "c");
        EXPECT_TRUE(g_log.empty()) << "no hooks while the batch is open";
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.create", "c.create", "p.enable", "c.enable"}));
    g_log.clear();
    engine.Frame(1.0f / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.first", "c.first", "p.tick", "c.tick", "p.late",
                                               "c.late"}));
    g_log.clear();
    engine.Destroy(parent);
    engine.Frame(1.0f / 60);
    // The destroyed pair still ticks this frame, then goes children first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.tick", "c.tick", "p.late", "c.late", "c.disable",
                                               "c.destroy", "p.disable", "p.destroy"}));
}

TEST_F(EngineTest, InactiveObjectsGetNoHooksUntilFirstActivated) {
    host::GameObject* o = engine.CreateObject("o");
    o->SetActive(false);
    AddRecorder(o, "r");
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(g_log.empty());

    o->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.create", "r.enable"}));
    g_log.clear();
    engine.Frame(1.0f / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.first", "r.tick", "r.late"}));

    g_log.clear();
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.disable", "r.enable"})) << "created only once";
}

TEST_F(EngineTest, ChildOfInactiveParentWaitsForTheParent) {
    host::GameObject* parent = engine.CreateObject("parent");
    parent->SetActive(false);
    host::GameObject* child = engine.CreateObject("child", parent);
    AddRecorder(child, "c");
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(g_log.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.create", "c.enable"}));
}

TEST_F(EngineTest, ReparentingUnderAnInactiveParentDeactivatesTheSubtree) {
    host::GameObject* hidden = engine.CreateObject("hidden");
    hidden->SetActive(false);
    host::GameObject* o = engine.CreateObject("o");
    host::GameObject* grandchild = engine.CreateObject("grandchild", o);
    AddRecorder(grandchild, "g");
    g_log.clear();
    o->SetParent(hidden);
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    EXPECT_EQ(g_log, (std::vector<std::string>{"g.disable"}));
    g_log.clear();
    hidden->SetActive(true);
    EXPECT_TRUE(grandchild->ActiveInHierarchy());
    EXPECT_EQ(g_log, (std::vector<std::string>{"g.enable"}));
}

TEST_F(EngineTest, DisabledComponentGetsNoTickAndStartsWhenEnabled) {
    host::GameObject* o = engine.CreateObject("o");
    Recorder* r = AddRecorder(o, "r");
    r->SetEnabled(false);
    g_log.clear();
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(g_log.empty()) << "first frame waits until enabled";
    r->SetEnabled(true);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.enable", "r.first", "r.tick", "r.late"}));
}

TEST_F(EngineTest, DestroyTakesEffectAfterTheFrameAndHandlesReportGone) {
    host::GameObject* o = engine.CreateObject("o");
    auto* d = o->AddComponent<SelfDestroyer>();
    host::Ref<SelfDestroyer> ref(d);
    host::ObjectRef objectRef(o);
    engine.Frame(1.0f / 60);  // first frame
    engine.Frame(1.0f / 60);  // tick destroys
    EXPECT_EQ(g_log, (std::vector<std::string>{"after destroy, alive=yes"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(engine.Find(objectRef.Id()), nullptr);

    // The freed slot is reused, and the old handle still finds nothing.
    host::GameObject* reuse = engine.CreateObject("reuse");
    EXPECT_EQ(reuse->Id().index, objectRef.Id().index);
    EXPECT_EQ(engine.Find(objectRef.Id()), nullptr);
}

TEST_F(EngineTest, ComponentCreatedDuringTickStartsNextFrame) {
    host::GameObject* o = engine.CreateObject("o");
    struct Spawner : host::Component {
        void OnTick() override {
            if (spawned) return;
            spawned = true;
            auto r = std::make_unique<Recorder>();
            r->tag = "late";
            GetEngine().CreateObject("late")->AddComponent(std::move(r));
        }
        bool spawned = false;
    };
    o->AddComponent<Spawner>();
    engine.Frame(1.0f / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.create", "late.enable"}));
    g_log.clear();
    engine.Frame(1.0f / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.first", "late.tick", "late.late"}));
}

TEST_F(EngineTest, TransformsAndReparenting) {
    host::GameObject* parent = engine.CreateObject("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    host::GameObject* child = engine.CreateObject("child");
    child->SetLocalPosition({0, 0, 1});

    child->SetParent(parent, true);
    EXPECT_NEAR(glm::distance(child->Position(), host::Vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(child->LocalScale().x, 0.5f, 1e-5f);

    child->SetParent(nullptr, false);
    child->SetLocalPosition({0, 0, 1});
    child->SetLocalScale({1, 1, 1});
    child->SetParent(parent, false);
    // Local (0,0,1) turned 90 degrees about y, scaled by 2, moved by 10 on x.
    EXPECT_NEAR(glm::distance(child->Position(), host::Vec3(12, 0, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(parent->FindChild("child"), child);

    parent->SetParent(child);  // a loop is refused
    EXPECT_EQ(parent->Parent(), nullptr);
}

TEST_F(EngineTest, EulerAnglesRoundTrip) {
    const host::Vec3 cases[] = {{0, 0, 0}, {80, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 45, 5}};
    for (host::Vec3 e : cases) {
        const host::Vec3 back = host::EulerFromQuat(host::QuatFromEuler(e));
        const float dot = std::abs(glm::dot(host::QuatFromEuler(back), host::QuatFromEuler(e)));
        EXPECT_NEAR(dot, 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_NEAR(host::EulerFromQuat(host::QuatFromEuler({80, 0, 0})).x, 80.0f, 1e-3f);
}

TEST_F(EngineTest, DelayedCallsFireOnTimeAndCanBeCancelled) {
    host::GameObject* o = engine.CreateObject("o");
    Recorder* r = AddRecorder(o, "r");
    engine.Frame(1.0f / 60);
    r->CallLater("Ping", 0.5f);
    EXPECT_TRUE(r->IsCallPending("Ping"));
    int firedAt = -1;
    for (int frame = 1; frame <= 60 && firedAt < 0; ++frame) {
        engine.Frame(1.0f / 60);
        if (r->calls > 0) firedAt = frame;
    }
    EXPECT_EQ(firedAt, 30);

    r->CallLater("Ping", 0.1f);
    r->CancelCalls();
    for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(r->calls, 1);
}

TEST_F(EngineTest, DelayedCallsFireWhileDisabledOrInactiveAndDropOnDestroy) {
    host::GameObject* o = engine.CreateObject("o");
    Recorder* r = AddRecorder(o, "r");
    r->CallLater("Ping", 0.0f);
    r->SetEnabled(false);
    o->SetActive(false);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(r->calls, 1) << "a zero delay fires on the next frame, inactive or not";

    g_log.clear();
    host::GameObject* other = engine.CreateObject("other");
    Recorder* r2 = AddRecorder(other, "r2");
    r2->CallLater("Ping", 0.05f);
    engine.Destroy(other);
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r2.Ping"), 0);
}

TEST_F(EngineTest, TimeScaleStopsScaledTimeOnly) {
    engine.SetTimeScale(0.0f);
    engine.Frame(0.5f);
    EXPECT_EQ(engine.GetTime().deltaTime, 0.0f);
    EXPECT_EQ(engine.GetTime().unscaledDeltaTime, 0.5f);
    EXPECT_EQ(engine.GetTime().frameCount, 1);
}

TEST_F(EngineTest, FindObjectPrefersActiveObjects) {
    host::GameObject* inactive = engine.CreateObject("Page");
    inactive->SetActive(false);
    EXPECT_EQ(engine.FindObject("Page"), inactive);
    host::GameObject* active = engine.CreateObject("Page");
    EXPECT_EQ(engine.FindObject("Page"), active);
    EXPECT_EQ(engine.FindObject("Nope"), nullptr);
}

}  // namespace

TEST(EngineHandlesTest, ReferencesFromAnEarlierEngineFindNothing) {
    host::Ref<Recorder> stale;
    host::ObjectRef staleObject;
    {
        host::Engine first;
        host::GameObject* o = first.CreateObject("o");
        stale = o->AddComponent<Recorder>();
        staleObject = o;
        EXPECT_TRUE(stale);
    }
    host::Engine second;
    host::GameObject* o = second.CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    ASSERT_EQ(r->Id(), stale.Id()) << "same slot and generation in the new engine";
    EXPECT_FALSE(stale);
    EXPECT_FALSE(staleObject);
}
