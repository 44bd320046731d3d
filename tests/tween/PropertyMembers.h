#pragma once
// The members built on the shared machine that drive a component (colour, property block and the
// scalar ones), each with the component it drives, a reading of it on the 0..1 scale, and how the
// member departs from TweenAlpha. The state table and the member tests run over this list.

#include "host/GameObject.h"
#include "host/Reflection.h"
#include "host/audio/AudioSource.h"
#include "host/canvas/Image.h"
#include "host/particles/ParticleSystem.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Outline.h"
#include "host/render/PostProcessVolume.h"
#include "TweenTestSupport.h"

namespace tweentest {

// A member driven between in = 1 and out = 0 (on the 0..1 scale `read` gives).
struct PropertyMember {
    const char* type;
    void (*addDriven)(host::GameObject& o);
    host::FieldValue in, out;
    float (*read)(const host::GameObject& o);
    // How it departs from TweenAlpha.
    bool activatesOnOut;     // activation (enabling the outline) also for out transitions
    bool keepsEarlyState;    // a state set before the first frame survives it
    bool appliesDelay;       // delayIn holds the start back
    bool followsTimeScale;   // waits while the time scale is 0
    bool outEventFirst;      // onOutComplete before deactivation
    bool hasTrigger;         // has triggerOutWhenInComplete
    bool stateOutInInEvent;  // with the trigger, State() is already out inside onInComplete
};

inline host::FieldValue Rgba(float v) { return {host::Color{v, v, v, 1.0f}}; }

inline const PropertyMember kPropertyMembers[] = {
    {"TweenColor", [](host::GameObject& o) { o.AddComponent<host::Image>(); }, Rgba(1), Rgba(0),
     [](const host::GameObject& o) { return o.GetComponent<host::Image>()->color.r; },
     true, false, true, false, false, true, false},
    {"TweenMPB",
     [](host::GameObject& o) { o.AddComponent<host::MeshRenderer>(); },
     {host::Vec4(1.0f)}, {host::Vec4(0.0f)},
     [](const host::GameObject& o) {
         float flash = 0.0f;
         o.GetComponent<host::MeshRenderer>()->PropertyBlock().GetFloat("flash", flash);
         return flash;
     },
     true, true, true, false, true, true, false},
    {"TweenAudioPitch", [](host::GameObject& o) { o.AddComponent<host::AudioSource>(); }, {1.0f}, {0.0f},
     [](const host::GameObject& o) { return o.GetComponent<host::AudioSource>()->pitch; },
     true, true, true, false, true, false, false},
    {"TweenAudioVolume", [](host::GameObject& o) { o.AddComponent<host::AudioSource>(); }, {1.0f}, {0.0f},
     [](const host::GameObject& o) { return o.GetComponent<host::AudioSource>()->volume; },
     true, true, true, false, true, false, false},
    {"TweenPPVWeight", [](host::GameObject& o) { o.AddComponent<host::PostProcessVolume>(); }, {1.0f}, {0.0f},
     [](const host::GameObject& o) { return o.GetComponent<host::PostProcessVolume>()->weight; },
     true, true, false, false, true, false, false},
    {"TweenIntensity", [](host::GameObject& o) { o.AddComponent<host::Light>(); }, {1.0f}, {0.0f},
     [](const host::GameObject& o) { return o.GetComponent<host::Light>()->intensity; },
     true, false, true, false, false, true, false},
    {"TweenOutlineWidth", [](host::GameObject& o) { o.AddComponent<host::Outline>(); }, {1.0f}, {0.0f},
     [](const host::GameObject& o) { return o.GetComponent<host::Outline>()->width; },
     true, true, false, true, true, true, true},
    {"TweenParticleEmission", [](host::GameObject& o) { o.AddComponent<host::ParticleSystem>(); }, {1.0f}, {0.0f},
     [](const host::GameObject& o) { return o.GetComponent<host::ParticleSystem>()->rateOverTimeMultiplier; },
     false, false, true, false, false, true, false},
};

// The member on a fresh object (with its driven component unless `bare`): in = 1 and out = 0 over
// one second each way, out at start, its events reporting to the probe, then the `extra` fields.
inline host::Component* MakeMember(TweenFixture& f, const PropertyMember& m, const Fields& extra = {},
                                   bool bare = false) {
    host::GameObject* o = f.engine.CreateObject(m.type);
    if (!bare) m.addDriven(*o);
    Fields fields = {{"valueIn", m.in}, {"valueOut", m.out}, {"timeIn", {1.0f}}, {"timeOut", {1.0f}}, {"startState", {false}}};
    const host::TypeInfo* type = host::TypeRegistry::Global().Find(m.type);
    if (type && type->FindField("valueName")) fields.push_back({"valueName", {std::string("flash")}});
    const Fields events = f.ProbeEvents();
    fields.insert(fields.end(), events.begin(), events.end());
    fields.insert(fields.end(), extra.begin(), extra.end());
    host::Component* c = f.AddByType(o, m.type, fields);
    f.probe->watched = o;
    return c;
}

}  // namespace tweentest
