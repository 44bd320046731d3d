#include "host/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "host/Engine.h"
#include "host/Random.h"

namespace host {

// The emitters of one engine, stepped after the late ticks.
struct ParticleSystems : EngineService {
    explicit ParticleSystems(Engine& e) : engine(e) {
        engine.AddHook(FramePhase::LateUpdate, [this] { Step(); });
    }
    void Step() {
        const float dt = engine.GetTime().deltaTime;
        if (dt <= 0.0f) return;
        // Simulating creates and destroys nothing, so the list holds still while it runs. Most
        // emitters sleep (stopped, nothing alive): those are passed over without a call.
        for (ParticleSystem* ps : emitters)
            if ((ps->playing_ || !ps->particles_.empty()) && ps->IsActiveAndEnabled()) ps->Simulate(dt);
    }

    Engine& engine;
    // Emitters only, in creation order: each is here from its OnCreate to its OnDestroy, which
    // runs before it is freed.
    std::vector<ParticleSystem*> emitters;
};

void ParticleSystem::OnCreate() { GetEngine().Service<ParticleSystems>().emitters.push_back(this); }

void ParticleSystem::OnDestroy() {
    if (auto* all = GetEngine().FindService<ParticleSystems>())
        all->emitters.erase(std::remove(all->emitters.begin(), all->emitters.end(), this), all->emitters.end());
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    playing_ = false;
    particles_.clear();
    emitCredit_ = 0.0f;
}

void ParticleSystem::Play() { Play(true); }

void ParticleSystem::Play(bool withChildren) {
    if (!withChildren) {
        PlaySelf();
        return;
    }
    std::vector<ParticleSystem*> all;
    Object().GetComponentsInChildren<ParticleSystem>(all);
    for (ParticleSystem* ps : all) ps->PlaySelf();
}

void ParticleSystem::Stop() { Stop(true); }

void ParticleSystem::Stop(bool withChildren) {
    if (!withChildren) {
        StopSelf();
        return;
    }
    std::vector<ParticleSystem*> all;
    Object().GetComponentsInChildren<ParticleSystem>(all);
    for (ParticleSystem* ps : all) ps->StopSelf();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::PlaySelf() {
    if (playing_ || !IsActiveAndEnabled()) return;
    playing_ = true;
    cycleTime_ = 0.0f;
    emitCredit_ = 0.0f;
}

void ParticleSystem::StopSelf() { playing_ = false; }

void ParticleSystem::Simulate(float dt) {
    const Vec3 gravity = Vec3(0.0f, -9.81f, 0.0f) * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;

    // A cycle that does not loop emits only up to its end.
    const float emitTime = loop ? dt : std::clamp(duration - cycleTime_, 0.0f, dt);
    cycleTime_ += dt;
    if (emissionEnabled && emitTime > 0.0f) {
        emitCredit_ += std::max(0.0f, rateOverTime * rateOverTimeMultiplier) * emitTime;
        // Sums of frame times fall a hair short of whole particles; do not lose one to that.
        const int owed = static_cast<int>(std::floor(emitCredit_ + 1e-4f));
        emitCredit_ -= static_cast<float>(owed);
        Emit(std::min(owed, std::max(0, maxParticles - ParticleCount())));
    }
    if (loop) {
        if (duration > 0.0f) cycleTime_ = std::fmod(cycleTime_, duration);
    } else if (cycleTime_ >= duration && particles_.empty()) {
        playing_ = false;
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Random& random = GetEngine().Rand();
    const Vec3 origin = Object().Position();
    const Quat rotation = Object().Rotation();
    const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap around +y.
        const float y = random.Range(cosMax, 1.0f);
        const float phi = random.Range(0.0f, 6.2831853f);
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const Vec3 direction = rotation * Vec3(ring * std::cos(phi), y, ring * std::sin(phi));
        Particle p;
        p.position = origin;
        p.velocity = direction * startSpeed;
        p.size = startSize;
        p.color = startColor;
        p.lifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::ForEachVisible(Engine& engine, const std::function<void(const ParticleSystem&)>& visit) {
    auto* all = engine.FindService<ParticleSystems>();
    if (!all) return;
    for (const ParticleSystem* ps : all->emitters)
        if (ps->IsActiveAndEnabled() && !ps->particles_.empty()) visit(*ps);
}

}  // namespace host
