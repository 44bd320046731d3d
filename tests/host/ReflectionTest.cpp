// Registered operations, inheritance, designer events and bound operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/DataAsset.h"
#include "host/DesignerEvent.h"
#include "host/Engine.h"

namespace {

// Shared call log: the component methods append to it and the tests compare it whole, so order and
// unwanted extra calls both count. SetUp empties it before each fixture test.
std::vector<std::string> g_calls;

// Count() leaves no entry in the log, so reads through the property don't show up in the expected
// lists.
class Base : public host::Component {
public:
    int count = 0;
    virtual void Poke() { g_calls.push_back("Base.Poke"); }
    void SetCount(int c) { count = c; g_calls.push_back("SetCount " + std::to_string(c)); }
    int Count() const { return count; }
};

// Poke is overridden here but registered only on Base, which lets the tests see whether a call
// through the inherited operation reaches the override.
class Derived : public Base {
public:
    float seconds = 2.5f;
    void Poke() override { g_calls.push_back("Derived.Poke"); }
    void Say(std::string text) { g_calls.push_back("Say " + text); }
    float Seconds() const { return seconds; }
    void Scale(float f) { g_calls.push_back("Scale " + std::to_string(f)); }
    void Touched(host::ObjectId other) { g_calls.push_back("Touched " + std::to_string(other.index)); }
};

// Sound definitions hand out shared_from_this() when they play; the registry must make assets so
// that this works.
class SelfSharing : public host::DataAsset, public std::enable_shared_from_this<SelfSharing> {};

// Registers the test types as a side effect of construction. Property takes a getter and a setter,
// and the tests then find them as the operations "Count" and "SetCount".
struct Registered {
    Registered() {
        auto& r = host::TypeRegistry::Global();
        r.Add<Base>("ReflBase").Field("count", &Base::count).Op("Poke", &Base::Poke)
            .Property("Count", &Base::Count, &Base::SetCount);
        r.Add<Derived>("ReflDerived").Base<Base>().Field("seconds", &Derived::seconds)
            .Op("Say", &Derived::Say).Op("Seconds", &Derived::Seconds).Op("Scale", &Derived::Scale)
            .Op("Touched", &Derived::Touched);
        r.Add<SelfSharing>("ReflSelfSharing");
    }
};

class ReflectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is global to the process, so the function-local static registers the types
        // once, before the first test body, however many fixture tests run.
        static Registered once;
        g_calls.clear();
    }
    // GoogleTest makes a new fixture object for each test, so objects don't carry over from one
    // test to the next.
    host::Engine engine;
};

TEST_F(ReflectionTest, DerivedTypeInheritsFieldsAndOperations) {
    const host::TypeInfo* t = host::TypeRegistry::Global().Find("ReflDerived");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsA(typeid(Base)));
    // The relation holds upwards only: a Base is not a Derived.
    EXPECT_FALSE(host::TypeRegistry::Global().Find("ReflBase")->IsA(typeid(Derived)));
    ASSERT_NE(t->FindField("count"), nullptr);
    EXPECT_EQ(t->fields.front().name, "count") << "base fields come first";
    // The argument and result kinds match the C++ signatures: SetCount(int) gives Int, and
    // Seconds() returning float gives Float.
    EXPECT_EQ(t->FindOperation("SetCount")->arg, host::OpKind::Int);
    EXPECT_EQ(t->FindOperation("Seconds")->result, host::OpKind::Float);

    auto* d = engine.CreateObject("o")->AddComponent<Derived>();
    EXPECT_EQ(d->Type(), t);
    EXPECT_TRUE(host::CallOperation(*d, "Poke", {}));
    EXPECT_TRUE(host::CallOperation(*d, "SetCount", 3));
    EXPECT_TRUE(host::CallOperation(*d, "Scale", 2)) << "whole numbers pass for floats";
    // A string for an int argument and an unknown name both return false, and neither may add to
    // the log checked below.
    EXPECT_FALSE(host::CallOperation(*d, "SetCount", std::string("x")));
    EXPECT_FALSE(host::CallOperation(*d, "Missing", {}));
    host::OpValue result;
    EXPECT_TRUE(host::CallOperation(*d, "Count", {}, &result));
    EXPECT_EQ(std::get<int>(result), 3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Derived.Poke", "SetCount 3", "Scale 2.000000"}));
}

TEST_F(ReflectionTest, DesignerEventRunsHandlersInOrderAndSkipsGoneTargets) {
    host::GameObject* a = engine.CreateObject("a");
    host::GameObject* b = engine.CreateObject("b");
    auto* da = a->AddComponent<Derived>();
    auto* db = b->AddComponent<Derived>();
    host::DesignerEvent event;
    // A handler names the object, the component, the operation and a constant argument.
    event.AddHandler({a->Id(), da->Id(), "Say", std::string("one")});
    event.AddHandler({b->Id(), db->Id(), "Say", std::string("two")});
    // With an empty component id the operation runs on the GameObject itself. It comes after b's
    // "Say two", so that call is made while b is still active.
    event.AddHandler({b->Id(), {}, "SetActive", false});
    // An unknown operation is passed over and the handler after it still runs.
    event.AddHandler({a->Id(), da->Id(), "NoSuchOp", {}});
    event.AddHandler({a->Id(), da->Id(), "Poke", {}});
    event.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Say one", "Say two", "Derived.Poke"}));
    EXPECT_FALSE(b->ActiveSelf());

    g_calls.clear();
    engine.Destroy(b);
    // A frame runs between Destroy and the second Invoke. Both handlers aimed at b then do
    // nothing, while those for a keep their order.
    engine.Frame(1.0f / 60);
    event.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Say one", "Derived.Poke"}));
}

TEST_F(ReflectionTest, HandlersWithoutConstantGetTheEventsArgument) {
    host::GameObject* a = engine.CreateObject("a");
    host::GameObject* other = engine.CreateObject("other");
    auto* d = a->AddComponent<Derived>();
    host::DesignerEvent event;
    // The empty constant leaves room for the id given to Invoke. The next handler has its own
    // constant, so Say gets that text and not the id.
    event.AddHandler({a->Id(), d->Id(), "Touched", {}});
    event.AddHandler({a->Id(), d->Id(), "Say", std::string("constant wins")});
    event.Invoke(other->Id());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Touched " + std::to_string(other->Id().index),
                                                 "Say constant wins"}));
}

TEST_F(ReflectionTest, OperationRefCallsUntilItsTargetIsGone) {
    host::GameObject* o = engine.CreateObject("o");
    auto* d = o->AddComponent<Derived>();
    // The reference is built from an id, not a pointer, so it can outlive the component. Once the
    // target is gone, Call gives an empty value (monostate) that the caller must check for, since
    // std::get<float> would throw on it.
    host::OperationRef provider(d->Id(), "Seconds");
    EXPECT_EQ(std::get<float>(provider.Call()), 2.5f);
    engine.Destroy(o);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(provider.Call()));
}

TEST_F(ReflectionTest, AssetsAreMadeShared) {
    std::shared_ptr<host::DataAsset> asset = host::TypeRegistry::Global().Find("ReflSelfSharing")->createAsset();
    auto* typed = dynamic_cast<SelfSharing*>(asset.get());
    ASSERT_NE(typed, nullptr);
    // lock() gives null unless a shared_ptr took ownership in a way that set up the object's weak
    // self-reference, so a match proves shared_from_this() will work.
    EXPECT_EQ(typed->weak_from_this().lock().get(), typed);
}

TEST(OpValueTest, ParsesArgumentText) {
    struct Case {
        host::OpKind kind;
        const char* text;
        // Whether parsing must succeed; value is compared only then. The Bool case "0" therefore
        // expects success with the value false, while "yes" expects a failure.
        bool ok;
        host::OpValue value;
    };
    // Int refuses "1.5" rather than cutting it to 1, and refuses 99999999999 because it doesn't
    // fit an int. None accepts only empty text.
    const Case cases[] = {
        {host::OpKind::Bool, "true", true, true},     {host::OpKind::Bool, "0", true, false},
        {host::OpKind::Bool, "yes", false, {}},       {host::OpKind::Int, "-12", true, -12},
        {host::OpKind::Int, "1.5", false, {}},        {host::OpKind::Int, "99999999999", false, {}},
        {host::OpKind::Float, "0.25", true, 0.25f},   {host::OpKind::Float, "x", false, {}},
        {host::OpKind::String, "hi", true, std::string("hi")},
        {host::OpKind::None, "", true, std::monostate{}}, {host::OpKind::None, "1", false, {}},
    };
    for (const Case& c : cases) {
        host::OpValue out;
        EXPECT_EQ(host::ParseOpValue(c.kind, c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}

}  // namespace
