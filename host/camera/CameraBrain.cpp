#include "host/camera/CameraBrain.h"

#include <algorithm>
#include <cmath>

#include "host/Easing.h"
#include "host/Trace.h"
#include "host/render/Camera.h"

namespace host {

namespace {

CameraPose PoseOf(const Camera& camera) {
    return {camera.Object().Position(), camera.Object().Rotation(), camera.fieldOfView};
}

CameraPose Mix(const CameraPose& a, const CameraPose& b, float w) {
    return {a.position + (b.position - a.position) * w, glm::slerp(a.rotation, b.rotation, w),
            a.fieldOfView + (b.fieldOfView - a.fieldOfView) * w};
}

}  // namespace

CameraBrain::CameraBrain(Engine& engine) : engine_(engine) {
    // After the late ticks, so followers and animation have put every target in place.
    hook_ = engine.AddHook(FramePhase::LateUpdate, [this] { Update(engine_.GetTime().deltaTime); });
}

CameraBrain::~CameraBrain() { engine_.RemoveHook(hook_); }

VirtualCamera* CameraBrain::LiveCamera() const {
    VirtualCamera* best = nullptr;
    uint64_t bestStamp = 0;
    for (const auto& [id, stamp] : enabled_) {
        // Only cameras are listed, and an id never names another component.
        auto* camera = static_cast<VirtualCamera*>(engine_.Find(id));
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        if (!best || camera->priority > best->priority || (camera->priority == best->priority && stamp > bestStamp)) {
            best = camera;
            bestStamp = stamp;
        }
    }
    return best;
}

void CameraBrain::AddImpulse(float amplitude, float frequency, float duration) {
    if (!(duration > 0.0f)) return;
    // Each shake starts on its own phase (golden-angle steps), so overlapping shakes do not cancel.
    impulses_.push_back({amplitude, frequency, duration, 2.3999632f * static_cast<float>(impulseCount_++)});
}

void CameraBrain::CameraEnabled(const VirtualCamera& camera) {
    CameraDisabled(camera);
    enabled_.emplace_back(camera.Id(), ++enableCount_);
}

void CameraBrain::CameraDisabled(const VirtualCamera& camera) {
    enabled_.erase(std::remove_if(enabled_.begin(), enabled_.end(),
                                  [&](const auto& entry) { return entry.first == camera.Id(); }),
                   enabled_.end());
}

Vec3 CameraBrain::Shake(const Camera& camera) const {
    const Vec3 right = camera.Object().Right(), up = camera.Object().Up();
    Vec3 offset(0.0f);
    constexpr float kTau = 6.2831853f;
    for (const Impulse& i : impulses_) {
        const float left = 1.0f - i.elapsed / i.duration;
        const float envelope = left * left;
        const float angle = kTau * i.frequency * i.elapsed + i.phase;
        offset += (right * std::sin(angle) + up * std::sin(1.31f * angle + i.phase)) * (i.amplitude * envelope);
    }
    return offset;
}

void CameraBrain::Update(float deltaTime) {
    if (auto* shaken = dynamic_cast<Camera*>(engine_.Find(shaken_)))
        shaken->Object().SetPosition(shaken->Object().Position() - lastShake_);
    shaken_ = {};
    lastShake_ = Vec3(0.0f);

    Camera* camera = Camera::Rendering(engine_);
    VirtualCamera* live = LiveCamera();
    const ComponentId liveId = live ? live->Id() : ComponentId{};
    if (liveId != live_) {
        // A blend needs a picture to start from: the same rendering camera that showed the previous
        // live one (after a scene load the camera is new and the level opens on a cut).
        if (live_ && live && camera && camera->Id() == shown_ && live->blendTime > 0.0f) {
            blendFrom_ = PoseOf(*camera);
            blendElapsed_ = 0.0f;
            blendDuration_ = live->blendTime;
        } else {
            blendDuration_ = 0.0f;
        }
        live_ = liveId;
        Trace& trace = engine_.GetTrace();
        if (trace.Enabled())
            trace.Event("camera").Field("object", live ? live->Object().Name() : std::string()).Field("blend", blendDuration_);
    } else if (IsBlending()) {
        blendElapsed_ += deltaTime;
        // Frame times summed in floats fall a hair short: 60 frames of 1/60 s finish a 1 s blend.
        if (blendElapsed_ >= blendDuration_ - 1e-4f) blendElapsed_ = blendDuration_;
    }

    if (live) {
        const CameraPose target = live->State();
        output_ = IsBlending() ? Mix(blendFrom_, target, Evaluate(Ease::InOutSine, blendElapsed_ / blendDuration_))
                               : target;
        if (camera) {
            camera->Object().SetPosition(output_.position);
            camera->Object().SetRotation(output_.rotation);
            camera->fieldOfView = output_.fieldOfView;
        }
    } else if (camera) {
        output_ = PoseOf(*camera);
    }

    shown_ = camera ? camera->Id() : ComponentId{};

    for (Impulse& i : impulses_) i.elapsed += deltaTime;
    impulses_.erase(std::remove_if(impulses_.begin(), impulses_.end(),
                                   [](const Impulse& i) { return i.elapsed >= i.duration; }),
                    impulses_.end());
    if (camera && !impulses_.empty()) {
        lastShake_ = Shake(*camera);
        shaken_ = camera->Id();
        camera->Object().SetPosition(camera->Object().Position() + lastShake_);
    }
}

}  // namespace host
