#pragma once
// Shared pieces of the tween tests: an engine stepped at 60 frames a second, objects whose
// components are configured before their creation hooks run, and a probe that designer events
// report to, noting what the tween's object looked like at that moment.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "host/DesignerEvent.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Refs.h"
#include "host/canvas/CanvasTypes.h"
#include "tween/Register.h"
#include "tween/Tweenable.h"

namespace tweentest {

constexpr float kFrame = 1.0f / 60.0f;

struct Report {
    std::string what;  // "in" or "out"
    int64_t frame = 0;
    bool active = false;      // the tween's object, own flag
    bool destroying = false;  // the tween's object was asked to go
    bool state = false;       // the tween's State() at that moment
};

// Designer events of the tween under test call InDone / OutDone here.
class Probe : public host::Component {
public:
    host::ObjectRef watched;
    host::Ref<tween::Tweenable> tween;
    std::vector<Report> reports;
    std::function<void(const std::string&)> onReport;  // optional reaction inside the event

    void InDone() { Note("in"); }
    void OutDone() { Note("out"); }

    std::vector<std::string> Whats() const {
        std::vector<std::string> out;
        for (const Report& r : reports) out.push_back(r.what);
        return out;
    }

private:
    void Note(const std::string& what) {
        Report r;
        r.what = what;
        r.frame = GetEngine().GetTime().frameCount;
        if (host::GameObject* o = watched.Get()) {
            r.active = o->ActiveSelf();
            r.destroying = o->IsDestroyPending();
        }
        if (tween::Tweenable* t = tween.Get()) r.state = t->State();
        reports.push_back(r);
        if (onReport) onReport(what);
    }
};

inline void RegisterAll() {
    host::TypeRegistry& registry = host::TypeRegistry::Global();
    host::RegisterCanvasTypes(registry);
    tween::RegisterTweenTypes(registry);
    registry.Add<Probe>("TweenTestProbe").Op("InDone", &Probe::InDone).Op("OutDone", &Probe::OutDone);
}

// An event with one handler calling `operation` on `target`.
inline host::DesignerEvent Bind(const host::Component& target, std::string operation) {
    host::DesignerEvent e;
    e.AddHandler({target.Object().Id(), target.Id(), std::move(operation), {}});
    return e;
}

// Fields set by name, as scene data sets them.
using Fields = std::vector<std::pair<std::string, host::FieldValue>>;

// Public throughout, so case tables can hold plain functions that build their subjects.
class TweenFixture : public ::testing::Test {
public:
    void SetUp() override {
        RegisterAll();
        host::SetLogQuiet(true);
        probe = engine.CreateObject("probe")->AddComponent<Probe>();
    }

    // Adds T to `object`; `configure` runs before any creation hook of T.
    template <typename T>
    T* Add(host::GameObject* object, const std::function<void(T&)>& configure = {}) {
        host::Engine::HookBatch batch(engine);
        T* t = object->AddComponent<T>();
        if (configure) configure(*t);
        return t;
    }

    // A new object named `name` with T, configured, its completion events pointed at the probe.
    template <typename T>
    T* Watched(const char* name, const std::function<void(T&)>& configure = {}) {
        T* t = Add<T>(engine.CreateObject(name), configure);
        Watch(*t);
        return t;
    }

    // Points the tween's two completion events at the probe.
    template <typename T>
    void Watch(T& t) {
        t.onInComplete = Bind(*probe, "InDone");
        t.onOutComplete = Bind(*probe, "OutDone");
        probe->watched = &t.Object();
        probe->tween = &t;
    }

    // The registered component `type` added to `object`, `fields` set by name before its creation
    // hook.
    host::Component* AddByType(host::GameObject* object, const std::string& type, const Fields& fields) {
        const host::TypeInfo* info = host::TypeRegistry::Global().Find(type);
        EXPECT_NE(info, nullptr) << type;
        if (!info) return nullptr;
        host::Engine::HookBatch batch(engine);
        host::Component* c = object->AddComponent(info->createComponent());
        for (const auto& [name, value] : fields) {
            const host::FieldInfo* f = info->FindField(name);
            EXPECT_NE(f, nullptr) << type << " has no " << name;
            if (f) f->set(*c, value);
        }
        return c;
    }
    // Fields that point a member's completion events at the probe.
    Fields ProbeEvents() const {
        return {{"onInComplete", {std::make_shared<const host::DesignerEvent>(Bind(*probe, "InDone"))}},
                {"onOutComplete", {std::make_shared<const host::DesignerEvent>(Bind(*probe, "OutDone"))}}};
    }
    // State() through the registered operation, for members outside the contract.
    bool StateOf(host::Component& c) {
        host::OpValue state;
        host::CallOperation(c, "State", {}, &state);
        return std::get<bool>(state);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    int64_t Frame() const { return engine.GetTime().frameCount; }

    bool Call(host::Component& c, const std::string& op, host::OpValue arg = {}) {
        return host::CallOperation(c, op, arg);
    }

    host::Engine engine;
    Probe* probe = nullptr;
};

}  // namespace tweentest
