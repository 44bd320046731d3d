#pragma once
// The player's music, sound and haptics settings: kept in the persistent store ("Music", "Sound",
// "Haptics": 1 on, 0 off, on when absent), shown by three switches and applied to the audio
// manager's volumes and the haptic service. One per scene, on an object active from the start
// (the UI root): its first frame applies all three, since the audio manager is made anew with
// every scene.
//
// Bind each switch's On to the setter with true and its Off with false. The switches start from
// the stored values; a setter given the stored value does nothing, so that start writes nothing.
// Every setting applied is traced as `setting` with `name` ("music", "sound", "haptics") and
// `value`.

#include "host/Component.h"
#include "host/Refs.h"
#include "ui/UIButtonSwitch.h"

namespace ui {

class UISettings : public host::Component {
public:
    enum class Setting { Music, Sound, Haptics };

    host::Ref<UIButtonSwitch> switchMusic;    // may be empty
    host::Ref<UIButtonSwitch> switchSound;    // may be empty
    host::Ref<UIButtonSwitch> switchHaptics;  // may be empty

    bool Get(Setting setting) const;
    // Stores, applies and traces a value other than the stored one.
    void Set(Setting setting, bool on);

    bool Music() const { return Get(Setting::Music); }
    // Music Volume (and Overlay Music Volume) full or silent.
    void SetMusic(bool on) { Set(Setting::Music, on); }
    bool Sound() const { return Get(Setting::Sound); }
    // Sound FX, UI (button clicks, pages) and Env volumes full or silent.
    void SetSound(bool on) { Set(Setting::Sound, on); }
    bool Haptics() const { return Get(Setting::Haptics); }
    // The haptic service enabled or not.
    void SetHaptics(bool on) { Set(Setting::Haptics, on); }

protected:
    // Hands the switches their start values.
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void Apply(Setting setting, bool on);
};

}  // namespace ui
