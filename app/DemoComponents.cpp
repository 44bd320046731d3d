/*
 * Two components drive a small scene through engine services, and RegisterDemoTypes makes their
 * fields and methods available under string names. DemoPulse chains two scale tweens, out and
 * back, and counts a pulse when the second completes. DemoDirector starts an endless beat sequence
 * on its first frame and turns pointer presses into delayed calls; beats and taps are both logged
 * and passed on through designer events.
 */
#include "app/DemoComponents.h"

#include <string>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Prefs.h"
#include "host/TweenShortcuts.h"

namespace app {

// Later pulses all settle back to this one reading, so a pulse begun while another is still
// running cannot take a half-grown scale as the resting one.
void DemoPulse::OnFirstFrame() { restScale_ = Object().LocalScale(); }

void DemoPulse::Pulse() {
    host::GameObject& object = Object();
    const host::ObjectId self = object.Id();
    host::Tweener& tweens = GetEngine().Tweens();
    host::ScaleTo(tweens, object, scaleIn, duration).OnComplete([this, self, &tweens] {
        // Linked to the object, so this only runs while it (and this component) exists.
        if (host::GameObject* o = GetEngine().Find(self))
            host::ScaleTo(tweens, *o, restScale_, duration).OnComplete([this] { ++pulses_; });
    });
}

void DemoDirector::OnFirstFrame() {
    host::Prefs& prefs = GetEngine().GetPrefs();
    const int runs = prefs.GetInt("DemoRuns") + 1;
    prefs.SetInt("DemoRuns", runs);
    host::LogLine("demo run " + std::to_string(runs));
    StartSequence("Beat", Beat());
}

void DemoDirector::OnTick() {
    if (GetEngine().GetInput().PointerDown()) CallLater("Tapped", tapDelay);
}

void DemoDirector::Tapped() {
    host::LogLine("tapped");
    onTap.Invoke();
}

host::Sequence DemoDirector::Beat() {
    for (;;) {
        // The wait comes first, so the first beat falls beatSeconds after the start; the field is
        // read again on each turn.
        co_await host::WaitSeconds(beatSeconds);
        ++beats_;
        host::LogLine("beat " + std::to_string(beats_));
        onBeat.Invoke();
    }
}

void RegisterDemoTypes(host::TypeRegistry& registry) {
    registry.Add<DemoPulse>("DemoPulse")
        .Field("scaleIn", &DemoPulse::scaleIn)
        .Field("duration", &DemoPulse::duration)
        .Op("Pulse", &DemoPulse::Pulse);
    registry.Add<DemoDirector>("DemoDirector")
        .Field("beatSeconds", &DemoDirector::beatSeconds)
        .Field("tapDelay", &DemoDirector::tapDelay)
        .Field("onBeat", &DemoDirector::onBeat)
        .Field("onTap", &DemoDirector::onTap)
        .Op("Tapped", &DemoDirector::Tapped);
}

}  // namespace app
