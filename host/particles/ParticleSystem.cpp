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
        // Simulating creates and destroys nothing, so the list holds still while it runs. One
        // found asleep leaves it.
        size_t kept = 0;
        for (ParticleSystem* ps : awake) {
            if (!ps->Awake()) {
                ps->listed_ = false;
                continue;
            }
            awake[kept++] = ps;
            if (ps->IsActiveAndEnabled()) ps->Simulate(dt);
        }
        awake.resize(kept);
    }
    // Lists an emitter that may have woken, in creation order.
    void Wake(ParticleSystem& ps) {
        if (ps.listed_ || !ps.registered_ || !ps.Awake()) return;
        ps.listed_ = true;
        const auto at = std::lower_bound(awake.begin(), awake.end(), ps.createdOrder_,
                                         [](const ParticleSystem* p, uint64_t order) { return p->createdOrder_ < order; });
        awake.insert(at, &ps);
    }

    Engine& engine;
    uint64_t created = 0;  // emitters that ran OnCreate
    // The emitters between their OnCreate and OnDestroy (which runs before one is freed) that
    // were playing or had particles alive when last looked at, in creation order: most emitters
    // sleep, and are not visited.
    std::vector<ParticleSystem*> awake;
};

void ParticleSystem::OnCreate() {
    auto& all = GetEngine().Service<ParticleSystems>();
    registered_ = true;
    createdOrder_ = ++all.created;
    all.Wake(*this);
}

void ParticleSystem::OnDestroy() {
    registered_ = false;
    if (!listed_) return;
    listed_ = false;
    if (auto* all = GetEngine().FindService<ParticleSystems>())
        all->awake.erase(std::remove(all->awake.begin(), all->awake.end(), this), all->awake.end());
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
    if (!listed_) GetEngine().Service<ParticleSystems>().Wake(*this);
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
    // Every emitter with particles alive is awake.
    for (const ParticleSystem* ps : all->awake)
        if (ps->IsActiveAndEnabled() && !ps->particles_.empty()) visit(*ps);
}

}  // namespace host
