#pragma once
// Playback of an effect made of scene objects and particle emitters: IsPlaying switches the objects
// and the emitters' emission on and off together, PlayOnce fires the emitters, Destroy stops the
// effect and removes it after a delay. Optionally stops and destroys itself, or starts, after a set
// time. The authored isPlaying is the state the parts are in; it is not applied when the effect starts.

#include <vector>

#include "host/Component.h"
#include "host/Refs.h"
#include "host/particles/ParticleSystem.h"

namespace fx {

class FXUtils : public host::Component {
public:
    // Marks effects whose playback designers drive through IsPlaying and PlayOnce; the component
    // itself behaves the same either way.
    bool enablePlaybackControl = false;
    std::vector<host::ObjectRef> sceneObjects;
    std::vector<host::Ref<host::ParticleSystem>> particleSystems;
    bool isPlaying = true;
    // After autoDestroyTime seconds (when above 0): Destroy, once.
    bool enableAutoDestroy = false;
    float autoDestroyTime = 0.0f;
    // Seconds between Destroy and the object's removal.
    float autoDestroyDelay = 0.0f;
    // After autoEnableTime seconds (when above 0): IsPlaying = true, once.
    bool enableAutoEnable = false;
    float autoEnableTime = 0.0f;

    bool IsPlaying() const { return isPlaying; }
    // A change activates the objects in order, then switches the emitters' emission on, or
    // deactivates them and switches it off. Emission alone neither starts nor clears an emitter.
    void SetIsPlaying(bool value);
    // Stops playing, then removes the object after autoDestroyDelay seconds.
    void Destroy();
    // Plays every emitter, in order, with the emitters below it.
    void PlayOnce();

protected:
    void OnTick() override;

private:
    double autoDestroyTimer_ = 0.0;
    double autoEnableTimer_ = 0.0;
};

}  // namespace fx
