/*
 * Starts and stops an effect's objects and particle emitters together, and counts frame time
 * towards two optional events, destroying the object and starting playback.
 */
#include "fx/FXUtils.h"

#include "host/Engine.h"
#include "host/Time.h"

namespace fx {

namespace {

// Adds the frame to `timer`; true once it reaches `seconds` (sums of frame times drift just below).
bool Elapse(double& timer, float delta, float seconds) {
    timer += delta;
    return timer + host::kTimeEpsilon >= seconds;
}

}  // namespace

void FXUtils::SetIsPlaying(bool value) {
    // Only a change is passed on, so repeating the current value does not reset objects that were
    // switched individually.
    if (value == isPlaying) return;
    isPlaying = value;
    for (const host::ObjectRef& ref : sceneObjects)
        if (host::GameObject* object = ref.Get()) object->SetActive(value);
    for (const host::Ref<host::ParticleSystem>& ref : particleSystems)
        if (host::ParticleSystem* emitter = ref.Get()) emitter->SetEmissionEnabled(value);
}

void FXUtils::Destroy() {
    SetIsPlaying(false);
    GetEngine().Destroy(&Object(), autoDestroyDelay);
}

void FXUtils::PlayOnce() {
    for (const host::Ref<host::ParticleSystem>& ref : particleSystems)
        if (host::ParticleSystem* emitter = ref.Get()) emitter->Play(true);
}

void FXUtils::OnTick() {
    const float delta = FrameTime().deltaTime;
    if (enableAutoDestroy && autoDestroyTime > 0.0f && Elapse(autoDestroyTimer_, delta, autoDestroyTime)) {
        Destroy();
        // Makes the event fire once: during autoDestroyDelay the object can go on ticking, and
        // would otherwise ask to be destroyed again every frame.
        enableAutoDestroy = false;
    }
    if (enableAutoEnable && autoEnableTime > 0.0f && Elapse(autoEnableTimer_, delta, autoEnableTime)) {
        SetIsPlaying(true);
        enableAutoEnable = false;
    }
}

}  // namespace fx
