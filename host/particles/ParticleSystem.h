#pragma once
// A CPU particle emitter. While playing it emits rateOverTime x the rate multiplier particles per
// second of scaled time (when emission is on) from its object's world position, in a cone of
// `coneAngle` degrees around the object's up axis; particles live `startLifetime` seconds in world
// space. All emitters of an engine step in FramePhase::LateUpdate, in creation order, drawing
// their directions from engine.Rand(). An inactive or disabled emitter neither moves nor emits;
// deactivating it stops it and clears its particles.

#include <functional>
#include <vector>

#include "host/Component.h"

namespace host {

struct Particle {
    Vec3 position{0.0f};  // world space
    Vec3 velocity{0.0f};
    float size = 1.0f;
    Color color;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
public:
    float duration = 5.0f;     // seconds of one emission cycle
    bool loop = true;          // start a new cycle at the end of each
    bool playOnAwake = true;   // play whenever the component is enabled
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor;
    int maxParticles = 1000;
    float rateOverTime = 10.0f;           // particles per second
    float rateOverTimeMultiplier = 1.0f;  // scales rateOverTime; 0 emits nothing
    bool emissionEnabled = true;
    float coneAngle = 25.0f;       // half-angle in degrees around the object's up axis
    float gravityModifier = 0.0f;  // times (0, -9.81, 0)

    // Starts a new cycle (particles alive stay); does nothing while playing. withChildren also
    // plays the emitters on active objects below this one.
    void Play();  // with children
    void Play(bool withChildren);
    // Stops emitting; the particles alive finish their lives.
    void Stop();  // with children
    void Stop(bool withChildren);
    // Removes every particle alive.
    void Clear();
    // From Play until Stop, or until a cycle that does not loop has ended and its last particle died.
    bool IsPlaying() const { return playing_; }

    bool EmissionEnabled() const { return emissionEnabled; }
    // Stops or resumes new particles only; neither starts nor clears the emitter.
    void SetEmissionEnabled(bool on) { emissionEnabled = on; }
    // The rate and its multiplier count from the next step on.
    float RateOverTime() const { return rateOverTime; }
    void SetRateOverTime(float rate) { rateOverTime = rate; }
    float RateOverTimeMultiplier() const { return rateOverTimeMultiplier; }
    void SetRateOverTimeMultiplier(float m) { rateOverTimeMultiplier = m; }

    // The live particles, valid until the next step.
    const std::vector<Particle>& Particles() const { return particles_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }

    // Calls `visit` for every active, enabled emitter of the engine that has live particles, in
    // creation order (for the renderer).
    static void ForEachVisible(Engine& engine, const std::function<void(const ParticleSystem&)>& visit);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct ParticleSystems;
    void PlaySelf();
    void StopSelf();
    // Ages, moves and expires the particles, then emits what `dt` seconds of the cycle owe. Only
    // for a positive `dt` and an emitter playing or with particles alive.
    void Simulate(float dt);
    void Emit(int count);

    bool Awake() const { return playing_ || !particles_.empty(); }

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool registered_ = false;    // between OnCreate and OnDestroy
    bool listed_ = false;        // on the engine's list of awake emitters
    uint64_t createdOrder_ = 0;  // place among the engine's emitters by OnCreate
    float cycleTime_ = 0.0f;   // seconds into the current cycle
    float emitCredit_ = 0.0f;  // fractional particles owed
};

}  // namespace host
