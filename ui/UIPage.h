#pragma once
// A panel of the UI that comes in and goes out after a delay, with a sound and designer events.
// What it shows or hides is whatever the scene binds to onIn and onOut.

#include "host/Component.h"
#include "host/DesignerEvent.h"
#include "host/Refs.h"

namespace audio {
class AudioData;
}

namespace ui {

class UIPage : public host::Component {
public:
    bool triggerInOnStart = false;  // fire onIn once on the first frame
    bool activeWhenIn = false;      // In() activates the object at once
    bool disactiveWhenOut = false;  // deactivate delayDisactive seconds after the out step
    float delayDisactive = 1.0f;
    float delayIn = 0.0f;
    float delayOut = 0.0f;
    host::AssetRef<audio::AudioData> audioIn;   // may be empty
    host::AssetRef<audio::AudioData> audioOut;  // may be empty
    host::DesignerEvent onIn;
    host::DesignerEvent onOut;

    // Cancels this page's pending sequences and runs the in step delayIn seconds later (never
    // inside the call).
    void In();
    // Cancels this page's pending sequences and runs the out step delayOut seconds later.
    void Out();
    bool State() const { return state_; }
    // Stores the state at once, then In() or Out(); no test for an unchanged value.
    void SetState(bool value);

    host::Sequence In_Internal();
    host::Sequence Out_Internal();
    host::Sequence Disactive();

protected:
    void OnFirstFrame() override;

private:
    void TraceStep(const char* step) const;

    bool state_ = false;
};

}  // namespace ui
