#pragma once
// The engine's virtual-camera brain. After the late ticks of every frame it puts the rendering
// camera (Camera::Rendering) where the live virtual camera asks: at once when the first camera goes
// live or the rendering camera is a new one (a scene load), eased in-out over the new camera's
// blendTime when the live camera changes from one to another (a change during a blend starts the
// next blend from where the picture is). With no live
// virtual camera the rendering camera keeps its own pose. Shakes from impulse sources are added on
// top and taken off again before the next frame's pose. Runs on scaled time, so it stops while the
// game is paused; deterministic.

#include <vector>

#include "host/Engine.h"
#include "host/Handle.h"
#include "host/camera/VirtualCamera.h"

namespace host {

class Camera;

class CameraBrain : public EngineService {
public:
    explicit CameraBrain(Engine& engine);
    ~CameraBrain() override;
    CameraBrain(const CameraBrain&) = delete;
    CameraBrain& operator=(const CameraBrain&) = delete;

    // The live virtual camera now; null when no virtual camera is active and enabled.
    VirtualCamera* LiveCamera() const;
    // A blend into the live camera is under way.
    bool IsBlending() const { return blendDuration_ > 0.0f && blendElapsed_ < blendDuration_; }
    // The pose given to the rendering camera by the last update, without shake.
    const CameraPose& Output() const { return output_; }

    // Adds one decaying shake: largest sway in world units, sways per second, seconds to die away.
    void AddImpulse(float amplitude, float frequency, float duration);

    // Virtual cameras report themselves as they become or stop being active and enabled.
    void CameraEnabled(const VirtualCamera& camera);
    void CameraDisabled(const VirtualCamera& camera);

    // Moves the rendering camera for this frame (the engine's late-update hook calls it).
    void Update(float deltaTime);

private:
    struct Impulse {
        float amplitude, frequency, duration, phase;
        float elapsed = 0.0f;
    };
    Vec3 Shake(const Camera& camera) const;

    Engine& engine_;
    int hook_ = 0;
    std::vector<std::pair<ComponentId, uint64_t>> enabled_;  // camera, when it was enabled
    uint64_t enableCount_ = 0;
    ComponentId live_;
    ComponentId shown_;  // the rendering camera of the last update
    CameraPose blendFrom_;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    CameraPose output_;
    std::vector<Impulse> impulses_;
    int impulseCount_ = 0;
    ComponentId shaken_;  // the camera that carries lastShake_
    Vec3 lastShake_{0.0f};
};

}  // namespace host
