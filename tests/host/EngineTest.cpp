// Lifecycle order, inactive objects, destruction after the frame, now or after a delay, handle
// safety, delayed calls, copies of live objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/DesignerEvent.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Refs.h"

namespace {

// Shared by every component class here that logs, whichever engine it lives in. Tests clear it
// just before the step they measure, so the expected lists hold that step's entries alone.
std::vector<std::string> g_log;

// Writes one "tag.hook" entry for each lifecycle hook, which lets a test compare a whole frame
// with a list of strings.
class Recorder : public host::Component {
public:
    std::string tag = "r";
    int calls = 0;
    // Registered as an op under its name, so delayed calls and designer events can reach it by the
    // string "Ping". The counter tells which of several recorders was called.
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
    // Destroy only marks the object. Object() and Find are used after it on purpose, to show that
    // both still work until the tick has returned.
    void OnTick() override {
        GetEngine().Destroy(&Object());
        ranAfterDestroy = true;
        g_log.push_back(std::string("after destroy, alive=") +
                        (GetEngine().Find(Object().Id()) ? "yes" : "no"));
    }
};

// Holds references of every kind, for copies to remap.
class Linker : public host::Component {
public:
    float value = 0;
    host::ObjectRef target;
    host::Ref<Recorder> recorder;
    std::vector<host::ObjectRef> list;
    host::DesignerEvent onPing;
};

// Adds the test classes to the global registry. Cloning needs the fields, and CallLater and the
// designer event need the op name. Recorder's calls member is left out of the registration, while
// its tag is in it.
struct Registered {
    Registered() {
        host::TypeRegistry& registry = host::TypeRegistry::Global();
        registry.Add<Recorder>("TestRecorder").Field("tag", &Recorder::tag).Op("Ping", &Recorder::Ping);
        registry.Add<Linker>("TestLinker")
            .Field("value", &Linker::value)
            .Field("target", &Linker::target)
            .Field("recorder", &Linker::recorder)
            .Field("list", &Linker::list)
            .Field("onPing", &Linker::onPing);
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A function-local static is built on the first SetUp only. The registry is global while
        // the fixture is rebuilt for each test, so a plain local would register the same names
        // again and again.
        static Registered once;
        host::SetLogQuiet(true);
        g_log.clear();
    }
    // The tag is set after AddComponent has returned. On an active object outside a batch, create
    // and enable have already run by then and were logged under the default "r", which is why many
    // tests clear the log after calling this.
    Recorder* AddRecorder(host::GameObject* o, std::string tag) {
        auto* r = o->AddComponent<Recorder>();
        r->tag = std::move(tag);
        return r;
    }
    // Built anew for each test along with the fixture. Table-driven tests make an engine per case
    // instead, so one case's objects cannot tick in the next.
    host::Engine engine;
};

TEST_F(EngineTest, HooksRunInTheDocumentedOrder) {
    host::GameObject* parent = engine.CreateObject("parent");
    host::GameObject* child = engine.CreateObject("child", parent);
    {
        // Holds back create and enable until the scope closes. That gives AddRecorder time to set
        // the tags, and it makes both creates run before either enable.
        host::Engine::HookBatch batch(engine);
        AddRecorder(parent, "p");
        AddRecorder(child, "c");
        EXPECT_TRUE(g_log.empty()) << "no hooks while the batch is open";
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.create", "c.create", "p.enable", "c.enable"}));
    g_log.clear();
    engine.Frame(1.0f / 60);
    // The phases run across all components: each first-frame hook comes before the first tick, and
    // each tick before the first late tick. Within a phase the parent, made first, goes first.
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
    // Must come before the component is added. Added to an active object, the component would be
    // created and enabled at once.
    o->SetActive(false);
    AddRecorder(o, "r");
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(g_log.empty());

    o->SetActive(true);
    // Activation runs create and enable inside SetActive itself. Only the first-frame hook and the
    // ticks wait for the next frame.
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
    // The two flags differ here: the child's own switch is still on, but an ancestor is off, and
    // the hooks follow the combined state.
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
    // The disable reaches the grandchild during this call, without a frame. The component has been
    // created by now, so switching the new parent on later brings only an enable and no second
    // create.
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
    // The component was created and enabled when it was added, but no frame has run, so its
    // first-frame hook is still owed. It has to survive the disabled frame below and then run
    // ahead of the first tick.
    r->SetEnabled(false);
    g_log.clear();
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(g_log.empty()) << "first frame waits until enabled";
    r->SetEnabled(true);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.enable", "r.first", "r.tick", "r.late"}));
}

// A component that ticked last frame and was switched off, disabled, moved under an inactive
// parent or destroyed between frames gets no tick; one that stays ready keeps ticking.
TEST_F(EngineTest, AReadyComponentMadeUnreadyBetweenFramesGetsNoTick) {
    // Each case changes r between two frames. The expected list starts with the hooks the change
    // runs at once, followed by what the next frame logs.
    struct Case {
        const char* name;
        std::function<void(host::Engine&, host::GameObject& parent, host::GameObject& o, Recorder& r)> change;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"disabled", [](auto&, auto&, auto&, Recorder& r) { r.SetEnabled(false); }, {"r.disable", "k.tick", "k.late"}},
        {"switched off", [](auto&, auto&, host::GameObject& o, auto&) { o.SetActive(false); },
         {"r.disable", "k.tick", "k.late"}},
        {"parent switched off", [](auto&, host::GameObject& p, auto&, auto&) { p.SetActive(false); },
         {"r.disable", "k.tick", "k.late"}},
        {"moved under an inactive parent",
         [](host::Engine& e, auto&, host::GameObject& o, auto&) {
             host::GameObject* hidden = e.CreateObject("hidden");
             hidden->SetActive(false);
             o.SetParent(hidden);
         },
         {"r.disable", "k.tick", "k.late"}},
        {"destroyed now", [](host::Engine& e, auto&, auto&, Recorder& r) { e.DestroyComponentNow(&r); },
         {"r.disable", "r.destroy", "k.tick", "k.late"}},
        {"left alone", [](auto&, auto&, auto&, auto&) {}, {"r.tick", "k.tick", "r.late", "k.late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Engine local;
        host::GameObject* parent = local.CreateObject("parent");
        host::GameObject* o = local.CreateObject("o", parent);
        Recorder* r = AddRecorder(o, "r");
        // A neighbour made after r. Its entries show that taking r out of the tick lists neither
        // skips nor repeats the component behind it.
        AddRecorder(local.CreateObject("kept"), "k");
        local.Frame(1.0f / 60);
        local.Frame(1.0f / 60);  // both tick from their lists
        g_log.clear();
        c.change(local, *parent, *o, *r);
        local.Frame(1.0f / 60);
        EXPECT_EQ(g_log, c.expected);
    }
}

// Components made and destroyed over several frames keep ticking in creation order, each once.
TEST_F(EngineTest, TicksKeepCreationOrderWhileComponentsComeAndGo) {
    // Indexed by creation: a is 0, b is 1, c is 2, d is 3. Entries are never removed, so a pointer
    // may be used only while its component still lives, and each one below is used for the last
    // time when it is destroyed.
    std::vector<Recorder*> made;
    auto make = [&](const char* tag) { made.push_back(AddRecorder(engine.CreateObject(tag), tag)); };
    // Runs one frame and returns the tags that ticked, in order, so "b.tick" gives "b". The length
    // test must come first: on an entry shorter than five characters, size() - 5 would wrap around
    // and compare would throw.
    auto ticks = [&] {
        g_log.clear();
        engine.Frame(1.0f / 60);
        std::vector<std::string> out;
        for (const std::string& s : g_log)
            if (s.size() > 5 && s.compare(s.size() - 5, 5, ".tick") == 0) out.push_back(s.substr(0, s.size() - 5));
        return out;
    };
    make("a");
    make("b");
    make("c");
    // The first frame starts the three components. The next call is the one that checks ticking
    // for components that were already running.
    ticks();
    EXPECT_EQ(ticks(), (std::vector<std::string>{"a", "b", "c"}));
    engine.Destroy(&made[1]->Object());
    make("d");
    // Shows two rules at once: b, marked before the frame, still ticks in it, and d, made between
    // frames, starts and ticks in the same frame.
    EXPECT_EQ(ticks(), (std::vector<std::string>{"a", "b", "c", "d"})) << "b goes after the frame";
    make("e");
    EXPECT_EQ(ticks(), (std::vector<std::string>{"a", "c", "d", "e"}));
    engine.DestroyComponentNow(made[0]);
    engine.Destroy(&made[3]->Object());
    // The two ways of destroying differ here. The component a went at once and misses this frame,
    // while d was only marked along with its object and ticks one last time.
    EXPECT_EQ(ticks(), (std::vector<std::string>{"c", "d", "e"}));
    make("f");
    EXPECT_EQ(ticks(), (std::vector<std::string>{"c", "e", "f"}));
}

// Components enabled between frames in any order tick in creation order: a few, and more than
// the engine follows one by one.
TEST_F(EngineTest, ComponentsEnabledTogetherTickInCreationOrder) {
    for (const int n : {3, 100}) {
        SCOPED_TRACE(n);
        host::Engine local;
        std::vector<Recorder*> made;
        std::vector<std::string> expected;
        for (int i = 0; i < n; ++i) {
            made.push_back(AddRecorder(local.CreateObject("o"), std::to_string(i)));
            expected.push_back(std::to_string(i) + ".tick");
        }
        // Stays enabled throughout and was made last, so it must still tick last when the others
        // come back. Appending them to a running list would put it first.
        AddRecorder(local.CreateObject("kept"), "k");
        expected.push_back("k.tick");
        // Switched off before any frame has run, so none of these has started. The two frames
        // below tick only the kept component.
        for (Recorder* r : made) r->SetEnabled(false);
        local.Frame(1.0f / 60);
        local.Frame(1.0f / 60);
        // Enabled from last to first, so an engine that ticked in order of enabling would produce
        // the list backwards.
        for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->SetEnabled(true);
        g_log.clear();
        local.Frame(1.0f / 60);
        std::vector<std::string> ticks;
        for (const std::string& s : g_log)
            if (s.size() > 5 && s.compare(s.size() - 5, 5, ".tick") == 0) ticks.push_back(s);
        EXPECT_EQ(ticks, expected);
    }
}

// Once a class is seen to lack one tick hook, its components, made before or after, still get
// the other one.
class LateOnly : public host::Component {
public:
    // LateOnly overrides only the late tick and TickOnly only the tick. Each leaves the other hook
    // to the base class, which is how the engine comes to see it as missing.
    std::string tag;

protected:
    void OnLateTick() override { g_log.push_back(tag + ".late"); }
};
class TickOnly : public host::Component {
public:
    std::string tag;

protected:
    void OnTick() override { g_log.push_back(tag + ".tick"); }
};

TEST_F(EngineTest, AClassWithOneTickHookKeepsItForEveryComponent) {
    auto late = [&](host::GameObject* o, const char* tag) { o->AddComponent<LateOnly>()->tag = tag; };
    auto tick = [&](host::GameObject* o, const char* tag) { o->AddComponent<TickOnly>()->tag = tag; };
    // Made first but kept inactive, so its components exist before the classes are found to lack a
    // hook and start only afterwards. The ones on "b" cover the opposite order, made after that
    // discovery.
    host::GameObject* waiting = engine.CreateObject("waiting");
    waiting->SetActive(false);
    late(waiting, "lw");
    tick(waiting, "tw");
    late(engine.CreateObject("a"), "la");
    tick(engine.CreateObject("a"), "ta");
    engine.Frame(1.0f / 60);  // both classes reach their missing hook here
    late(engine.CreateObject("b"), "lb");
    tick(engine.CreateObject("b"), "tb");
    waiting->SetActive(true);
    // Lets the waiting pair and the pair on "b" start, so the measured frame below holds plain
    // ticks only.
    engine.Frame(1.0f / 60);
    g_log.clear();
    engine.Frame(1.0f / 60);
    // The order is that of creation, not of starting: tw was made first and comes first, although
    // ta had been ticking before it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"tw.tick", "ta.tick", "tb.tick", "lw.late", "la.late", "lb.late"}));
}

// Enables another component from its tick.
// A class first used before it is registered gets its registered type from then on.
class LateRegistered : public host::Component {};

TEST_F(EngineTest, AComponentClassRegisteredAfterItsFirstUseHasItsTypeFromThenOn) {
    host::GameObject* o = engine.CreateObject("o");
    // Needs a class that nothing else registers. The registry is global and outlives the test's
    // engine, so an earlier registration would already give a type here.
    EXPECT_EQ(o->AddComponent<LateRegistered>()->Type(), nullptr);
    host::TypeRegistry::Global().Add<LateRegistered>("TestLateRegistered");
    const host::TypeInfo* type = o->AddComponent<LateRegistered>()->Type();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, "TestLateRegistered");
    // The very same pointer, so the type is settled after registration and not made anew for each
    // component.
    EXPECT_EQ(o->AddComponent<LateRegistered>()->Type(), type);
}

class Enabler : public host::Component {
public:
    // Null until a test sets it, and the tick checks for that. The pointer is not owned, so the
    // target has to live as long as this component ticks.
    host::Component* target = nullptr;

protected:
    // Calls SetEnabled(true) on each tick, not just once. Repeating it on an enabled component
    // logs no second enable, and the waiting test depends on that in its last frame.
    void OnTick() override {
        if (target) target->SetEnabled(true);
    }
};

TEST_F(EngineTest, AWaitingComponentStartsOnTheFrameAfterItBecomesReady) {
    // After idle frames with nothing new, each way of becoming active and enabled still starts it.
    struct Case {
        const char* name;
        // The hold step keeps r from starting, and the release step makes it ready again by a
        // different route in each case.
        std::function<void(host::Engine&, host::GameObject& holder, host::GameObject& object, Recorder&)> hold, release;
    };
    const std::vector<Case> cases = {
        {"component enabled", [](auto&, auto&, auto&, Recorder& r) { r.SetEnabled(false); },
         [](auto&, auto&, auto&, Recorder& r) { r.SetEnabled(true); }},
        {"object activated", [](auto&, auto&, host::GameObject& o, auto&) { o.SetActive(false); },
         [](auto&, auto&, host::GameObject& o, auto&) { o.SetActive(true); }},
        {"parent activated", [](auto&, host::GameObject& p, auto&, auto&) { p.SetActive(false); },
         [](auto&, host::GameObject& p, auto&, auto&) { p.SetActive(true); }},
        {"moved out of an inactive parent", [](auto&, host::GameObject& p, auto&, auto&) { p.SetActive(false); },
         [](auto&, auto&, host::GameObject& o, auto&) { o.SetParent(nullptr); }},
        {"enabled by another component's tick", [](auto&, auto&, auto&, Recorder& r) { r.SetEnabled(false); },
         [](host::Engine& e, auto&, auto&, Recorder& r) {
             e.CreateObject("enabler")->AddComponent<Enabler>()->target = &r;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Engine local;
        host::GameObject* holder = local.CreateObject("holder");
        host::GameObject* o = local.CreateObject("o", holder);
        Recorder* r = AddRecorder(o, "r");
        c.hold(local, *holder, *o, *r);
        // Idle frames with r still waiting. An engine that stopped looking for components to start
        // once nothing new had appeared would fail after these.
        for (int i = 0; i < 3; ++i) local.Frame(1.0f / 60);
        g_log.clear();
        c.release(local, *holder, *o, *r);
        // The enabler needs a frame of its own to start and tick.
        while (std::find(g_log.begin(), g_log.end(), "r.enable") == g_log.end() && local.GetTime().frameCount < 10)
            local.Frame(1.0f / 60);
        // In the first four cases the release itself logs the enable, so the loop above does not
        // run. With the enabler it appears during a frame. The frame limit ends the loop if it
        // never comes.
        const auto enabled = std::find(g_log.begin(), g_log.end(), "r.enable");
        ASSERT_NE(enabled, g_log.end());
        // Drops everything up to and including the enable but keeps what followed it. Had r
        // started too early, in the same frame as the enabler's tick, its entries would remain and
        // spoil the comparison below.
        g_log.erase(g_log.begin(), enabled + 1);
        local.Frame(1.0f / 60);
        EXPECT_EQ(g_log, (std::vector<std::string>{"r.first", "r.tick", "r.late"}));
    }
}

TEST_F(EngineTest, DestroyTakesEffectAfterTheFrameAndHandlesReportGone) {
    host::GameObject* o = engine.CreateObject("o");
    auto* d = o->AddComponent<SelfDestroyer>();
    host::Ref<SelfDestroyer> ref(d);
    host::ObjectRef objectRef(o);
    engine.Frame(1.0f / 60);  // first frame
    engine.Frame(1.0f / 60);  // tick destroys
    // A single entry after two frames: the component ticked once, in the frame that marked its
    // object, and was gone before the next.
    EXPECT_EQ(g_log, (std::vector<std::string>{"after destroy, alive=yes"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(engine.Find(objectRef.Id()), nullptr);

    // The freed slot is reused, and the old handle still finds nothing.
    host::GameObject* reuse = engine.CreateObject("reuse");
    // The index alone cannot tell the two objects apart, so the old id must differ in some other
    // part for the lookup below to find nothing.
    EXPECT_EQ(reuse->Id().index, objectRef.Id().index);
    EXPECT_EQ(engine.Find(objectRef.Id()), nullptr);
}

TEST_F(EngineTest, ComponentCreatedDuringTickStartsNextFrame) {
    host::GameObject* o = engine.CreateObject("o");
    struct Spawner : host::Component {
        void OnTick() override {
            // Without this guard the second frame would spawn another recorder, whose create and
            // enable would show up in the log.
            if (spawned) return;
            spawned = true;
            // Built by hand and not through AddRecorder, so the tag is in place before
            // AddComponent runs create and enable.
            auto r = std::make_unique<Recorder>();
            r->tag = "late";
            GetEngine().CreateObject("late")->AddComponent(std::move(r));
        }
        bool spawned = false;
    };
    o->AddComponent<Spawner>();
    engine.Frame(1.0f / 60);
    // Create and enable run at once, inside the spawner's tick. The first-frame hook, the tick and
    // the late tick all wait, so the newcomer gets no late tick in the frame it was made.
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

    // With true the world pose is kept and the local values are worked out anew. Under a parent of
    // scale 2, a child of world scale 1 ends up with local scale 0.5.
    child->SetParent(parent, true);
    EXPECT_NEAR(glm::distance(child->Position(), host::Vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(child->LocalScale().x, 0.5f, 1e-5f);

    child->SetParent(nullptr, false);
    // The reparenting that kept the world pose rewrote the local values, and detaching with false
    // kept those. They are reset here so that the second half starts from known numbers.
    child->SetLocalPosition({0, 0, 1});
    child->SetLocalScale({1, 1, 1});
    child->SetParent(parent, false);
    // Local (0,0,1) turned 90 degrees about y, scaled by 2, moved by 10 on x.
    EXPECT_NEAR(glm::distance(child->Position(), host::Vec3(12, 0, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(parent->FindChild("child"), child);

    // The child already sits below parent, so this would make each the ancestor of the other, and
    // a walk towards the root would never end.
    parent->SetParent(child);  // a loop is refused
    EXPECT_EQ(parent->Parent(), nullptr);
}

// The uncached chain: every ancestor's local matrix, formed afresh from its local values,
// multiplied in, root first.
host::Mat4 ChainMatrix(const host::GameObject& o) {
    // Scale is applied first, then rotation, then translation. The steps must match the engine's
    // own closely enough to give identical bits, as the check below is not a tolerance.
    const host::Mat4 local = glm::scale(glm::translate(host::Mat4(1.0f), o.LocalPosition()) *
                                            glm::mat4_cast(o.LocalRotation()), o.LocalScale());
    const host::Mat4 cached = o.LocalMatrix();
    EXPECT_EQ(std::memcmp(&cached, &local, sizeof local), 0) << o.Name() << ": the cached local matrix, to the bit";
    // Recurses to the root and multiplies on the way back, so the result is root * ... * parent *
    // own. The bit check above therefore covers each ancestor as well.
    return o.Parent() ? ChainMatrix(*o.Parent()) * local : local;
}

TEST_F(EngineTest, CachedWorldPosesFollowEveryMoveAndCostNothingWhenStill) {
    host::GameObject* root = engine.CreateObject("root");
    host::GameObject* mid = engine.CreateObject("mid", root);
    host::GameObject* leaf = engine.CreateObject("leaf", mid);
    host::GameObject* other = engine.CreateObject("other");
    mid->SetLocalPosition({0, 1, 0});
    leaf->SetLocalPosition({0, 0, 2});
    const auto expectMatches = [&](const char* when) {
        for (host::GameObject* o : {root, mid, leaf, other}) {
            // Has to be read before Position(), which brings the object's own pose up to date.
            // After that, this route would no longer be tried against an outdated pose.
            const host::Vec3 fromParent = o->PositionFromParent();  // while its own pose is out of date
            const host::Vec3 position = o->Position();
            // Compared byte by byte because == takes 0 and -0 as equal.
            EXPECT_EQ(std::memcmp(&fromParent, &position, sizeof position), 0) << o->Name() << " " << when;
            const host::Mat4 chain = ChainMatrix(*o);
            EXPECT_EQ(o->LocalToWorld(), chain) << o->Name() << " " << when;
            EXPECT_EQ(o->Position(), host::Vec3(o->Parent() ? ChainMatrix(*o->Parent()) * host::Vec4(o->LocalPosition(), 1)
                                                            : host::Vec4(o->LocalPosition(), 1)))
                << o->Name() << " " << when;
            EXPECT_EQ(o->WorldToLocal(), glm::inverse(chain)) << o->Name() << " " << when;
        }
    };
    expectMatches("at first");

    root->SetLocalEulerAngles({0, 90, 0});
    expectMatches("after the root turned");
    mid->SetLocalScale({2, 2, 2});
    expectMatches("after the middle grew");
    // With false the leaf keeps its local (0,0,2), so once other moves to (5,0,0) the leaf is at
    // (5,0,2). Moving it back to mid with true must leave it there, which the distance check after
    // the next reparenting confirms.
    leaf->SetParent(other, false);
    other->SetLocalPosition({5, 0, 0});
    expectMatches("after reparenting");
    leaf->SetParent(mid, true);
    expectMatches("after reparenting back");
    EXPECT_LT(glm::distance(leaf->Position(), host::Vec3(5, 0, 2)), 1e-5f);

    // The version is only compared for being the same or different. It must change when an
    // ancestor moves, even though the leaf's own local values do not, and must stay put for an
    // unrelated object.
    const uint32_t leafVersion = leaf->PoseVersion();
    const uint32_t otherVersion = other->PoseVersion();
    root->SetLocalPosition({1, 0, 0});
    EXPECT_NE(leaf->PoseVersion(), leafVersion) << "a move of an ancestor moves the leaf";
    EXPECT_EQ(other->PoseVersion(), otherVersion);
    expectMatches("after the root moved");

    engine.Frame(1.0f / 60.0f);
    // Taken after a frame has passed since the last move. Another frame and reads of all four
    // objects may then not raise the count, so the results of those reads are thrown away.
    const uint64_t before = engine.PoseRebuilds();
    engine.Frame(1.0f / 60.0f);
    for (host::GameObject* o : {root, mid, leaf, other}) {
        (void)o->LocalToWorld();
        (void)o->InverseTransformPoint({1, 2, 3});
        (void)o->Rotation();
    }
    EXPECT_EQ(engine.PoseRebuilds(), before) << "nothing moved, so no pose is worked out again";

    // Writing back what is held keeps the cached poses; any other bits, a zero's sign too, move.
    struct Write {
        const char* name;
        std::function<void()> write;
        bool moves;
    };
    // The reparenting that kept the world pose left computed local values behind. Writing plain
    // numbers gives the first "same position" case something exact to repeat.
    leaf->SetLocalPosition({0.0f, 1.0f, 2.0f});
    // The order matters, as each write starts from what the previous one left. "Negative zero",
    // for instance, comes after a position of (-1,-1,2), and the later cases build on the turn.
    const std::vector<Write> writes = {
        {"same position", [&] { leaf->SetLocalPosition({0.0f, 1.0f, 2.0f}); }, false},
        {"same rotation", [&] { leaf->SetLocalRotation(leaf->LocalRotation()); }, false},
        {"same scale", [&] { leaf->SetLocalScale(leaf->LocalScale()); }, false},
        {"position across zero", [&] { leaf->SetLocalPosition({-1.0f, -1.0f, 2.0f}); }, true},
        {"negative zero", [&] { leaf->SetLocalPosition({-0.0f, 1.0f, 2.0f}); }, true},
        {"new scale", [&] { leaf->SetLocalScale({1.0f, 3.0f, 1.0f}); }, true},
        // The turn's columns are kept for a new scale or a position with the same zeros only.
        {"turn", [&] { leaf->SetLocalEulerAngles({10.0f, 20.0f, 30.0f}); }, true},
        {"new scale after a turn", [&] { leaf->SetLocalScale({2.0f, -1.0f, 0.5f}); }, true},
        {"position back across zero after a turn", [&] { leaf->SetLocalPosition({1.0f, 1.0f, 2.0f}); }, true},
        {"turn and new scale", [&] {
             leaf->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
             leaf->SetLocalScale({1.0f, 1.0f, 1.0f});
         }, true},
        {"position across zero after a turn", [&] { leaf->SetLocalPosition({-1.0f, 1.0f, -2.0f}); }, true},
    };
    for (const Write& w : writes) {
        (void)leaf->Position();
        // Recorded just after Position() was read, so the cached pose is current and a change of
        // version can come only from the write.
        const uint32_t version = leaf->PoseVersion();
        w.write();
        EXPECT_EQ(leaf->PoseVersion() != version, w.moves) << w.name;
        expectMatches(w.name);
    }
    EXPECT_TRUE(std::signbit(leaf->LocalPosition().x));
}

// A parent remembers which children were read since it last moved. Children that were read there
// and then moved away, came back or were destroyed leave entries behind; however many, the ones
// read under it now still follow its moves.
TEST_F(EngineTest, ChildrenReadUnderAParentFollowItAfterOthersCameAndWent) {
    host::GameObject* parent = engine.CreateObject("parent");
    host::GameObject* elsewhere = engine.CreateObject("elsewhere");
    host::GameObject* stays = engine.CreateObject("stays", parent);
    host::GameObject* wanders = engine.CreateObject("wanders", parent);
    stays->SetLocalPosition({0, 1, 0});
    wanders->SetLocalPosition({0, 0, 1});
    (void)stays->Position();
    // Each round leaves the parent with an entry for a child that moved away and came back, and
    // another for one that was destroyed, with no move of the parent in between to clear them.
    for (int round = 0; round < 5; ++round) {
        (void)wanders->Position();
        // With false the local (0,0,1) is kept, so the world position is simply the new parent's
        // position plus that: (0, round, 1).
        wanders->SetParent(elsewhere, false);
        (void)wanders->Position();
        elsewhere->SetLocalPosition({0, static_cast<float>(round), 0});
        EXPECT_EQ(wanders->Position(), host::Vec3(0, round, 1)) << "it follows its new parent";
        wanders->SetParent(parent, false);
        host::GameObject* brief = engine.CreateObject("brief", parent);
        (void)brief->Position();
        engine.Destroy(brief);
        // The frame is what actually removes the destroyed child. Before it, the object still
        // exists under the parent.
        engine.Frame(1.0f / 60.0f);
    }
    (void)wanders->Position();
    // One more trip away and back, read at each stop, so wanders is remembered under both parents
    // when the moves below begin.
    wanders->SetParent(elsewhere, false);
    (void)wanders->Position();
    wanders->SetParent(parent, false);
    (void)wanders->Position();
    for (float x : {3.0f, 7.0f}) {
        parent->SetLocalPosition({x, 0, 0});
        EXPECT_EQ(stays->Position(), host::Vec3(x, 1, 0));
        EXPECT_EQ(wanders->Position(), host::Vec3(x, 0, 1));
        elsewhere->SetLocalPosition({0, x, 0});
        EXPECT_EQ(wanders->Position(), host::Vec3(x, 0, 1)) << "a former parent's move does not reach it";
    }
    // Read after some of its parent's moves and not after others, a grandchild still follows each.
    host::GameObject* below = engine.CreateObject("below", stays);
    // The grandchild is not read after moves 1, 4 and 7. Its own parent is read directly only
    // after moves 3 and 5, so the chain is brought up to date from different depths.
    for (int move = 0; move < 8; ++move) {
        parent->SetLocalPosition({static_cast<float>(move), 0, 0});
        if (move % 3 == 1) continue;
        EXPECT_EQ(below->Position(), host::Vec3(move, 1, 0)) << "move " << move;
        if (move % 2) {
            EXPECT_EQ(stays->Position(), host::Vec3(move, 1, 0)) << "move " << move;
        }
    }
}

TEST_F(EngineTest, EulerAnglesRoundTrip) {
    const host::Vec3 cases[] = {{0, 0, 0}, {80, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 45, 5}};
    for (host::Vec3 e : cases) {
        const host::Vec3 back = host::EulerFromQuat(host::QuatFromEuler(e));
        // Compares rotations and not angles: one rotation has several sets of Euler angles, and a
        // quaternion and its negative mean the same turn, hence the absolute value.
        const float dot = std::abs(glm::dot(host::QuatFromEuler(back), host::QuatFromEuler(e)));
        EXPECT_NEAR(dot, 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    // Here the angle itself must come back as 80. The dot product above would also accept a
    // different triple that describes the same rotation.
    EXPECT_NEAR(host::EulerFromQuat(host::QuatFromEuler({80, 0, 0})).x, 80.0f, 1e-3f);
}

TEST_F(EngineTest, DelayedCallsFireOnTimeAndCanBeCancelled) {
    host::GameObject* o = engine.CreateObject("o");
    Recorder* r = AddRecorder(o, "r");
    engine.Frame(1.0f / 60);
    r->CallLater("Ping", 0.5f);
    EXPECT_TRUE(r->IsCallPending("Ping"));
    // Stays -1 if the call never fires, so the check below then fails with a clear value once the
    // 60 frames have run out.
    int firedAt = -1;
    for (int frame = 1; frame <= 60 && firedAt < 0; ++frame) {
        engine.Frame(1.0f / 60);
        if (r->calls > 0) firedAt = frame;
    }
    // Half a second at 60 frames a second is 30 frames, so the call must come in exactly the
    // thirtieth, neither one early nor one late.
    EXPECT_EQ(firedAt, 30);

    r->CallLater("Ping", 0.1f);
    r->CancelCalls();
    // Twenty frames are well past the six that 0.1 s takes. The count stays at the 1 left by the
    // first call.
    for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(r->calls, 1);
}

TEST_F(EngineTest, DelayedCallsFireWhileDisabledOrInactiveAndDropOnDestroy) {
    host::GameObject* o = engine.CreateObject("o");
    Recorder* r = AddRecorder(o, "r");
    r->CallLater("Ping", 0.0f);
    // Switched off twice over, on the component and on its object, because a delayed call depends
    // on neither.
    r->SetEnabled(false);
    o->SetActive(false);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(r->calls, 1) << "a zero delay fires on the next frame, inactive or not";

    g_log.clear();
    host::GameObject* other = engine.CreateObject("other");
    Recorder* r2 = AddRecorder(other, "r2");
    // Due after about three frames, while the object is gone at the end of the first, so the call
    // is still pending when its target disappears.
    r2->CallLater("Ping", 0.05f);
    engine.Destroy(other);
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r2.Ping"), 0);
}

TEST_F(EngineTest, FrameHooksMayAddAndRemoveHooksWhileTheyRun) {
    std::vector<std::string> log;
    auto held = std::make_shared<std::string>("still here");
    // Watches the string without keeping it alive, which shows later whether the removed hook has
    // really let go of its captures.
    std::weak_ptr<std::string> watch = held;
    // Declared ahead of the hook and captured by reference. The ids are filled in only when
    // AddHook returns, after the lambda was built but before a frame runs it.
    int self = 0, later = 0;
    // Removes itself and a later hook, and adds two: its own captures stay alive until it returns.
    self = engine.AddHook(host::FramePhase::LateUpdate, [&, held] {
        engine.RemoveHook(self);
        engine.RemoveHook(later);
        engine.AddHook(host::FramePhase::Render, [&] { log.push_back("render"); });
        engine.AddHook(host::FramePhase::LateUpdate, [&] { log.push_back("added"); });
        // Reads the captured pointer after the hook has removed itself. If removal destroyed the
        // callable at once, this would read freed memory.
        log.push_back(*held);
    });
    // Gives up the test's own share, leaving the hook's capture as the only owner.
    held.reset();
    later = engine.AddHook(host::FramePhase::LateUpdate, [&] { log.push_back("later"); });
    engine.AddHook(host::FramePhase::Input, [&] { log.push_back("input"); });
    engine.Frame(1.0f / 60);
    // A hook added to the running phase still runs in that phase, as does one added to a phase yet
    // to come. The removed "later" does not run, though it was registered before the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"input", "still here", "added", "render"}));
    EXPECT_TRUE(watch.expired()) << "a removed hook lets go of what it holds";
    log.clear();
    engine.Frame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "added", "render"}));
}

TEST_F(EngineTest, TimeScaleStopsScaledTimeOnly) {
    engine.SetTimeScale(0.0f);
    engine.Frame(0.5f);
    EXPECT_EQ(engine.GetTime().deltaTime, 0.0f);
    EXPECT_EQ(engine.GetTime().unscaledDeltaTime, 0.5f);
    // The frame still counts while scaled time stands still.
    EXPECT_EQ(engine.GetTime().frameCount, 1);
}

TEST_F(EngineTest, FindObjectPrefersActiveObjects) {
    host::GameObject* inactive = engine.CreateObject("Page");
    inactive->SetActive(false);
    EXPECT_EQ(engine.FindObject("Page"), inactive);
    host::GameObject* active = engine.CreateObject("Page");
    // The inactive page was made first and still loses, so being active outweighs order. Without
    // an active match, the inactive one is returned.
    EXPECT_EQ(engine.FindObject("Page"), active);
    EXPECT_EQ(engine.FindObject("Nope"), nullptr);
}

TEST_F(EngineTest, FindObjectSeesEveryChangeSinceTheLastLookUp) {
    host::GameObject* root = engine.CreateObject("root");
    host::GameObject* a = engine.CreateObject("A", root);
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* lookFor;
        // A function and not a plain pointer, because b is still null when the table is built. It
        // is called only after the change has run.
        std::function<host::GameObject*()> expected;
    };
    host::GameObject* b = nullptr;
    // The cases form one sequence and cannot be reordered. At equal activity the hierarchy
    // decides: a, under the first root, comes before b. Detached, a becomes the last root, so b is
    // found instead. The last case runs a frame because Destroy alone only marks the object.
    const std::vector<Case> cases = {
        {"renamed away", [&] { a->SetName("A2"); }, "A", [] { return nullptr; }},
        {"renamed to", [&] { a->SetName("A"); }, "A", [&] { return a; }},
        {"another made after it", [&] { b = engine.CreateObject("A"); }, "A", [&] { return a; }},
        {"the first switched off", [&] { a->SetActive(false); }, "A", [&] { return b; }},
        {"switched on again", [&] { a->SetActive(true); }, "A", [&] { return a; }},
        {"moved behind the other", [&] { a->SetParent(nullptr); }, "A", [&] { return b; }},
        {"the other destroyed", [&] { engine.Destroy(b); engine.Frame(1.0f / 60); }, "A", [&] { return a; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)engine.FindObject(c.lookFor);  // remembered before the change
        c.change();
        EXPECT_EQ(engine.FindObject(c.lookFor), c.expected());
    }
}

// Switches another component on or off, or its object, from its own tick.
class Switcher : public host::Component {
public:
    // Filled in by the test once everything has started. Until then it is empty, and calling an
    // empty std::function would throw, hence the check in the tick.
    std::function<void()> onTick;

protected:
    void OnTick() override {
        if (onTick) onTick();
    }
};

TEST_F(EngineTest, ATickThatReadiesALaterComponentLetsItTickTheSameFrame) {
    struct Case {
        const char* name;
        // The first function sets r up between frames, the second acts from within the switcher's
        // tick.
        std::function<void(host::GameObject&, Recorder&)> before, during;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"enabled", [](auto&, Recorder& r) { r.SetEnabled(false); }, [](auto&, Recorder& r) { r.SetEnabled(true); },
         {"r.enable", "r.tick", "r.late"}},
        {"activated", [](host::GameObject& o, auto&) { o.SetActive(false); },
         [](host::GameObject& o, auto&) { o.SetActive(true); }, {"r.enable", "r.tick", "r.late"}},
        {"disabled", [](auto&, auto&) {}, [](auto&, Recorder& r) { r.SetEnabled(false); }, {"r.disable"}},
        // Made during the walk: created now, started next frame.
        {"made", [](auto&, auto&) {}, [](host::GameObject& o, auto&) { o.AddComponent<Recorder>(); },
         {"r.create", "r.enable", "r.tick", "r.late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Engine local;
        // Made before o, so it ticks before r. That order is what gives r a chance to react within
        // the same frame.
        auto* switcher = local.CreateObject("switcher")->AddComponent<Switcher>();
        host::GameObject* o = local.CreateObject("o");
        Recorder* r = AddRecorder(o, "r");
        local.Frame(1.0f / 60);  // both start
        c.before(*o, *r);
        // Lets the tick lists settle with r in its prepared state before the measured frame.
        local.Frame(1.0f / 60);
        bool once = true;
        switcher->onTick = [&] {
            // std::exchange returns the old value and stores false, so the action runs on the
            // first tick only.
            if (std::exchange(once, false)) c.during(*o, *r);
        };
        g_log.clear();
        local.Frame(1.0f / 60);
        // In none of the cases does "r.first" appear: r had started before, and the recorder made
        // during the walk has to wait. That one shares the tag "r", so a tick of its own would
        // show as a second "r.tick".
        EXPECT_EQ(g_log, c.expected);
    }
}

TEST_F(EngineTest, DestroyComponentNowRunsItsHooksAtOnceEvenFromATick) {
    host::GameObject* o = engine.CreateObject("o");
    struct Killer : host::Component {
        host::Component* victim = nullptr;
        void OnTick() override {
            // Copied while the victim still exists, since the pointer must not be followed after
            // the call below.
            const host::ComponentId id = victim->Id();
            GetEngine().DestroyComponentNow(victim);
            g_log.push_back(std::string("victim gone=") + (host::Ref<Recorder>(id) ? "no" : "yes"));
            GetEngine().DestroyComponentNow(this);  // its own too: nothing of it is touched after
        }
    };
    auto* killer = o->AddComponent<Killer>();
    Recorder* victim = AddRecorder(o, "v");  // ticks after the killer
    killer->victim = victim;
    host::Ref<Recorder> ref(victim);
    host::Ref<Killer> killerRef(killer);
    g_log.clear();
    engine.Frame(1.0f / 60);
    // Gone before its own tick of the same frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"v.first", "v.disable", "v.destroy", "victim gone=yes"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(killerRef);
    // Both components are gone from the object, yet the object itself lives on.
    EXPECT_TRUE(o->Components().empty());
    engine.Frame(1.0f / 60);
    EXPECT_EQ(g_log.size(), 4u);
}

TEST_F(EngineTest, DelayedDestroyWaitsForItsScaledTime) {
    struct Case {
        float delay, timeScale;
        int framesAlive;  // at 60 fps, after the call
    };
    // One second at full speed takes 60 frames, so the object outlives 59 and goes in the
    // sixtieth. Half a second at half speed advances 1/120 s a frame and takes 60 frames too. With
    // no delay it goes at the end of the next frame.
    for (const Case& c : {Case{1, 1, 59}, Case{0.5f, 0.5f, 59}, Case{0, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.delay << " s at time scale " << c.timeScale);
        host::Engine e;
        e.SetTimeScale(c.timeScale);
        host::GameObject* o = e.CreateObject("o");
        host::ObjectRef ref(o), childRef(e.CreateObject("child", o));
        e.Destroy(o, c.delay);
        for (int i = 0; i < c.framesAlive; ++i) e.Frame(1.0f / 60);
        EXPECT_TRUE(ref);
        e.Frame(1.0f / 60);
        EXPECT_FALSE(ref);
        EXPECT_FALSE(childRef);
    }
}

TEST_F(EngineTest, CloneCopiesTheHierarchyAndPointsItsInnerReferencesAtTheCopy) {
    host::GameObject* holder = engine.CreateObject("holder");
    // The holder is moved, turned and scaled so that the rig's world pose differs from its local
    // one. The rig's local (1,0,0) becomes (0,0,-2) and lands at (1,2,1), and a copy without a
    // parent has to carry that pose itself.
    holder->SetPosition({1, 2, 3});
    holder->SetLocalEulerAngles({0, 90, 0});
    holder->SetLocalScale(host::Vec3(2));
    host::GameObject* outside = engine.CreateObject("outside");
    host::GameObject* rig = engine.CreateObject("rig", holder);
    rig->SetLocalPosition({1, 0, 0});
    rig->SetLayer(5);
    host::GameObject* arm = engine.CreateObject("arm", rig);
    arm->SetLocalPosition({0, 1, 0});
    Recorder* armRecorder = AddRecorder(arm, "arm");
    AddRecorder(arm, "off")->SetEnabled(false);
    engine.CreateObject("hidden", rig)->SetActive(false);
    // Marked but not yet removed, as no frame runs before the clone, so it is still among the
    // rig's children when they are copied.
    engine.Destroy(engine.CreateObject("going", rig));

    auto* linker = rig->AddComponent<Linker>();
    linker->value = 7;  // set at run time: the live value is copied
    linker->target = arm;
    linker->recorder = armRecorder;
    // One reference into the copied hierarchy and one out of it. The first must be redirected to
    // the copy, the second must stay as it is.
    linker->list = {arm, outside};
    // Names its target by object id, component id and op name. Both ids have to be remapped, or
    // the copy's event would call the original recorder.
    linker->onPing.AddHandler({arm->Id(), armRecorder->Id(), "Ping", {}});
    g_log.clear();

    host::GameObject* copy = engine.Clone(*rig);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, rig);
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->Name(), "rig");
    EXPECT_EQ(copy->Layer(), 5);
    EXPECT_LT(glm::length(copy->Position() - rig->Position()), 1e-5f);
    // The absolute value again, because a quaternion and its negative are the same rotation.
    EXPECT_GT(std::abs(glm::dot(copy->Rotation(), rig->Rotation())), 1 - 1e-6f);
    EXPECT_LT(glm::length(copy->LossyScale() - rig->LossyScale()), 1e-5f);
    ASSERT_EQ(copy->ChildCount(), 2u);  // the one being destroyed stays behind
    host::GameObject* copyArm = copy->FindChild("arm");
    ASSERT_TRUE(copyArm);
    EXPECT_LT(glm::length(copyArm->Position() - arm->Position()), 1e-5f);
    EXPECT_FALSE(copy->FindChild("hidden")->ActiveSelf());
    ASSERT_EQ(copyArm->Components().size(), 2u);
    EXPECT_FALSE(copyArm->Components()[1]->Enabled());
    // The copy wakes like an instance: created whole, then enabled where enabled.
    EXPECT_EQ(g_log, (std::vector<std::string>{"arm.create", "off.create", "arm.enable"}));

    auto* copyLinker = copy->GetComponent<Linker>();
    auto* copyRecorder = copyArm->GetComponent<Recorder>();
    ASSERT_TRUE(copyLinker);
    EXPECT_EQ(copyLinker->value, 7);
    EXPECT_EQ(copyRecorder->tag, "arm");
    EXPECT_EQ(copyLinker->target.Get(), copyArm);
    EXPECT_EQ(copyLinker->recorder.Get(), copyRecorder);
    ASSERT_EQ(copyLinker->list.size(), 2u);
    EXPECT_EQ(copyLinker->list[0].Get(), copyArm);
    EXPECT_EQ(copyLinker->list[1].Get(), outside);
    // Invoking is the real test of the remapped handler: it must raise the counter on the copy and
    // leave the original's at 0.
    copyLinker->onPing.Invoke();
    EXPECT_EQ(copyRecorder->calls, 1);
    EXPECT_EQ(armRecorder->calls, 0);
    // The original is untouched.
    EXPECT_EQ(linker->target.Get(), arm);
    EXPECT_EQ(rig->Parent(), holder);
}

}  // namespace

TEST(EngineHandlesTest, ReferencesFromAnEarlierEngineFindNothing) {
    // Declared outside the inner scope so that both references outlive the engine they came from.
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
    // Asserted because the test means nothing otherwise. With different ids the stale references
    // would find nothing for that reason alone, while here only the change of engine can tell them
    // apart.
    ASSERT_EQ(r->Id(), stale.Id()) << "same slot and generation in the new engine";
    EXPECT_FALSE(stale);
    EXPECT_FALSE(staleObject);
}
