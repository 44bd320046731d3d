#pragma once
// The demo scene's two components: a heart that pulses through the tweening library, and a
// director that counts runs in the persistent store, beats on a timed sequence and answers taps
// with a delayed call. They exercise the engine end to end until the level scenes exist.

#include "host/Component.h"
#include "host/DesignerEvent.h"

namespace app {

class DemoPulse : public host::Component {
public:
    host::Vec3 scaleIn{1.25f, 1.25f, 1.25f};
    float duration = 0.25f;

    // Grows to scaleIn and settles back to the scale it had on its first frame.
    void Pulse();
    int Pulses() const { return pulses_; }

protected:
    void OnFirstFrame() override;

private:
    host::Vec3 restScale_{1.0f};
    int pulses_ = 0;
};

class DemoDirector : public host::Component {
public:
    float beatSeconds = 1.0f;
    float tapDelay = 0.3f;
    host::DesignerEvent onBeat;
    host::DesignerEvent onTap;

    // Fired by the delayed call that a tap schedules.
    void Tapped();

protected:
    void OnFirstFrame() override;
    void OnTick() override;

private:
    host::Sequence Beat();
    int beats_ = 0;
};

void RegisterDemoTypes(host::TypeRegistry& registry);

}  // namespace app
