/*
 * Keeps each setting's truth in the preference store and pushes it out to the audio manager or the
 * haptic service. On creation the switches get functions that read the store when asked, and the
 * first frame applies all stored values. Later changes pass through Set, which compares, stores
 * and then applies.
 */
#include "ui/UISettings.h"

#include "audio/AudioManager.h"
#include "host/Engine.h"
#include "host/Prefs.h"
#include "host/Trace.h"
#include "util/HapticManager.h"

namespace ui {

namespace {

struct SettingInfo {
    const char* key;   // in the persistent store
    const char* name;  // in the trace
};

// The enum value is the index, so the rows must keep the order of Setting.
const SettingInfo& Info(UISettings::Setting setting) {
    static const SettingInfo infos[] = {{"Music", "music"}, {"Sound", "sound"}, {"Haptics", "haptics"}};
    return infos[static_cast<int>(setting)];
}

constexpr UISettings::Setting kAll[] = {UISettings::Setting::Music, UISettings::Setting::Sound,
                                        UISettings::Setting::Haptics};

}  // namespace

bool UISettings::Get(Setting setting) const { return GetEngine().GetPrefs().GetInt(Info(setting).key, 1) != 0; }

void UISettings::Set(Setting setting, bool on) {
    // An absent key reads as on, so turning on a setting that was never stored writes nothing.
    if (Get(setting) == on) return;
    GetEngine().GetPrefs().SetInt(Info(setting).key, on ? 1 : 0);
    Apply(setting, on);
}

void UISettings::OnCreate() {
    // Captured as a Ref and resolved when the switch asks, so the function copes with this
    // component being gone by then.
    const host::Ref<UISettings> self(this);
    const std::pair<Setting, host::Ref<UIButtonSwitch>> switches[] = {
        {Setting::Music, switchMusic}, {Setting::Sound, switchSound}, {Setting::Haptics, switchHaptics}};
    for (const auto& [setting, toggle] : switches) {
        UIButtonSwitch* target = toggle.Get();
        if (!target) continue;
        // Without these settings the switch keeps what it shows.
        target->StartValue = [self, setting = setting, toggle = toggle] {
            if (const UISettings* settings = self.Get()) return settings->Get(setting);
            const UIButtonSwitch* shown = toggle.Get();
            return shown && shown->State();
        };
    }
}

void UISettings::OnFirstFrame() {
    // Calls Apply directly: Set would return early, because the value equals the stored one.
    for (Setting setting : kAll) Apply(setting, Get(setting));
}

void UISettings::Apply(Setting setting, bool on) {
    const float volume = on ? 1.0f : 0.0f;
    switch (setting) {
        case Setting::Music:
            if (audio::AudioManager* audio = audio::AudioManager::Instance()) audio->SetMusicVolume(volume);
            break;
        case Setting::Sound:
            // Ambience is sound too: only music stays when the sound is off.
            if (audio::AudioManager* audio = audio::AudioManager::Instance()) {
                audio->SetSfxVolume(volume);
                audio->SetEnvVolume(volume);
            }
            break;
        case Setting::Haptics:
            if (util::HapticManager* haptics = util::HapticManager::Instance()) haptics->SetEnabled(on);
            break;
    }
    // Traced even when the manager above was absent and nothing could be applied.
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled()) trace.Event("setting").Field("name", Info(setting).name).Field("value", on);
}

}  // namespace ui
