// Emission over time, lifetimes, emission on/off, cycles, children, and the cloth sway switch.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/particles/Cloth.h"
#include "host/particles/ParticleSystem.h"
#include "host/particles/Register.h"

namespace {

// Each test gets its own fixture and so its own engine, with no emitters left from another test.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetLogQuiet(true);
        host::RegisterParticleTypes(host::TypeRegistry::Global());
    }
    // The long lifetime keeps particles from dying during a test, so the count equals the number
    // emitted unless a test shortens it. The emitter plays as soon as it is added, so no Play call
    // is needed.
    host::ParticleSystem* Emitter(host::GameObject* parent = nullptr) {
        auto* ps = engine.CreateObject("fx", parent)->AddComponent<host::ParticleSystem>();
        ps->startLifetime = 100;
        return ps;
    }
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }

    host::Engine engine;
};

TEST_F(ParticleTest, EmitsRateTimesMultiplierPerSecond) {
    struct Case {
        float multiplier;
        float dt;
        int frames;
        int expected;
    };
    // Expected is 10 x multiplier x seconds: 16 frames of 0.125 s are 2 s, giving 20 at multiplier
    // 1. That is 1.25 particles a frame, so the fraction has to carry over; dropping it would give
    // 16, and nothing at all at 1/60 s.
    const Case cases[] = {
        {0, 0.125f, 16, 0}, {1, 0.125f, 16, 20}, {2, 0.125f, 16, 40},
        {1, 1.0f / 60, 60, 10}, {2, 1.0f / 60, 90, 30}, {0.5f, 1.0f / 30, 30, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "multiplier " << c.multiplier << ", dt " << c.dt);
        host::ParticleSystem* ps = Emitter();
        ps->rateOverTime = 10;
        ps->SetRateOverTimeMultiplier(c.multiplier);
        Run(c.frames, c.dt);
        EXPECT_EQ(ps->ParticleCount(), c.expected);
        EXPECT_TRUE(ps->IsPlaying());
        // Removes the emitter before the next case, so that one emitter is stepped at a time.
        engine.Destroy(&ps->Object());
    }
}

TEST_F(ParticleTest, ParticlesDieAtTheirLifetimeAndStopLetsTheLastOnesFinish) {
    host::ParticleSystem* ps = Emitter();
    ps->rateOverTime = 8;  // one per 0.125 s frame
    ps->startLifetime = 0.5f;
    Run(10, 0.125f);
    // Born in the last four frames: ages 0, 0.125, 0.25, 0.375.
    ASSERT_EQ(ps->ParticleCount(), 4);
    // Strictly less: a particle whose age reaches its lifetime is removed in that same frame.
    for (const host::Particle& p : ps->Particles()) EXPECT_LT(p.age, p.lifetime);

    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    std::vector<int> counts;
    for (int i = 0; i < 5; ++i) {
        engine.Frame(0.125f);
        counts.push_back(ps->ParticleCount());
    }
    // The oldest particle, at 0.375 s, reaches 0.5 s in the first frame and one more follows in
    // each frame after it. The fifth frame shows that the count stays at zero.
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 0, 0}));
}

TEST_F(ParticleTest, EmissionOffKeepsPlayingWithoutNewParticles) {
    host::ParticleSystem* ps = Emitter();
    ps->rateOverTime = 8;
    Run(4, 0.125f);
    ASSERT_EQ(ps->ParticleCount(), 4);
    ps->SetEmissionEnabled(false);
    Run(8, 0.125f);
    EXPECT_EQ(ps->ParticleCount(), 4) << "alive ones stay";
    EXPECT_TRUE(ps->IsPlaying());
    ps->SetEmissionEnabled(true);
    Run(2, 0.125f);
    // Two frames add two particles. The eight frames with emission off build up no backlog, which
    // would have given 14.
    EXPECT_EQ(ps->ParticleCount(), 6);

    // Played with emission off: plays, emits nothing.
    host::ParticleSystem* quiet = Emitter();
    quiet->playOnAwake = false;
    // The emitter already started when it was added, so clearing playOnAwake comes too late to
    // hold it back and it has to be stopped.
    quiet->Stop();
    quiet->SetEmissionEnabled(false);
    quiet->Play();
    Run(8, 0.125f);
    EXPECT_TRUE(quiet->IsPlaying());
    EXPECT_EQ(quiet->ParticleCount(), 0);
}

TEST_F(ParticleTest, ACycleThatDoesNotLoopEmitsItsDurationAndEndsWithItsLastParticle) {
    host::ParticleSystem* ps = Emitter();
    ps->loop = false;
    ps->duration = 1;
    ps->rateOverTime = 8;
    ps->startLifetime = 0.5f;
    int emitted = 0;
    int framesPlaying = 0;
    for (int i = 0; i < 24; ++i) {
        engine.Frame(0.125f);
        // A particle has age 0 only at the end of the frame it was born in, so each one is counted
        // once, even though several are alive at a time.
        for (const host::Particle& p : ps->Particles()) emitted += p.age == 0 ? 1 : 0;
        // Read after the frame, so the frame in which the last particle dies already counts as not
        // playing.
        framesPlaying += ps->IsPlaying() ? 1 : 0;
    }
    EXPECT_EQ(emitted, 8);
    // Emits in frames 1..8; its last particle (born in frame 8) dies in frame 12.
    EXPECT_EQ(framesPlaying, 11);
    EXPECT_FALSE(ps->IsPlaying());
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying()) << "a finished cycle can be played again";
}

// Half a second at this rate asks for 500 particles. None dies in that time, so once the cap is
// reached no room opens up again.
TEST_F(ParticleTest, CapsAtMaxParticles) {
    host::ParticleSystem* ps = Emitter();
    ps->rateOverTime = 1000;
    ps->maxParticles = 25;
    Run(30, 1.0f / 60);
    EXPECT_EQ(ps->ParticleCount(), 25);
}

TEST_F(ParticleTest, PlayWithChildrenAndDeactivation) {
    host::ParticleSystem* parent = Emitter();
    host::ParticleSystem* child = Emitter(&parent->Object());
    for (host::ParticleSystem* ps : {parent, child}) {
        // With false the call leaves children alone, so each emitter is stopped by itself; without
        // an argument, as further down, Stop and Play reach the children too.
        ps->Stop(false);
        ps->playOnAwake = false;
    }
    parent->Play(false);
    EXPECT_TRUE(parent->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
    parent->Stop();
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    Run(6, 0.125f);
    ASSERT_GT(child->ParticleCount(), 0);

    // Deactivated: stopped and cleared; activated again it waits to be played (no play on awake).
    parent->Object().SetActive(false);
    // No frame has run since the deactivation, so stopping and clearing must happen within
    // SetActive, and must reach the child through its parent.
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_EQ(child->ParticleCount(), 0);
    parent->Object().SetActive(true);
    Run(2, 0.125f);
    EXPECT_EQ(child->ParticleCount(), 0);
    // With play on awake, activation starts it.
    child->playOnAwake = true;
    parent->Object().SetActive(false);
    parent->Object().SetActive(true);
    Run(2, 0.125f);
    // 2.5 particles are due, of which two are whole.
    EXPECT_EQ(child->ParticleCount(), 2) << "10 per second for 0.25 s";
}

TEST_F(ParticleTest, ParticlesFlyFromTheObjectInsideTheConeAroundItsUpAxisAndRepeatWithTheSeed) {
    // Builds a separate engine for each call, so the seed is the only thing that differs between
    // runs.
    auto positions = [](uint64_t seed) {
        host::EngineConfig config;
        config.seed = seed;
        host::Engine engine(config);
        host::GameObject* o = engine.CreateObject("fx");
        o->SetPosition({1, 2, 3});
        o->SetLocalEulerAngles({0, 0, 90});  // up now points along -x
        auto* ps = o->AddComponent<host::ParticleSystem>();
        ps->rateOverTime = 40;
        ps->startSpeed = 2;
        ps->coneAngle = 30;
        ps->startLifetime = 10;
        // 40 per second for 0.25 s gives the ten particles counted below.
        engine.Frame(0.25f);  // emitted at the object, at rest this frame
        for (const host::Particle& p : ps->Particles()) EXPECT_EQ(p.position, host::Vec3(1, 2, 3));
        // Without this the next frame would add newborn particles still at the object, and the
        // distance check would fail on them.
        ps->SetEmissionEnabled(false);
        engine.Frame(0.5f);
        std::vector<host::Vec3> out;
        const host::Vec3 up = o->Up();
        for (const host::Particle& p : ps->Particles()) {
            const host::Vec3 travelled = p.position - host::Vec3(1, 2, 3);
            // Speed 2 for 0.5 s is one unit, which also makes the dot product below the cosine of
            // the angle to the up axis; 30 degrees gives about 0.866 as the lower limit.
            EXPECT_NEAR(glm::length(travelled), 1.0f, 1e-4f);
            EXPECT_GE(glm::dot(travelled, up), std::cos(glm::radians(30.0f)) - 1e-4f);
            out.push_back(p.position);
        }
        EXPECT_EQ(out.size(), 10u);
        return out;
    };
    const std::vector<host::Vec3> a = positions(7);
    EXPECT_EQ(a, positions(7));
    EXPECT_NE(a, positions(8));
}

// Only emitters that play or have particles alive are stepped: one that went to sleep wakes when
// played, emitters draw their random numbers in creation order whatever order they woke in, and one
// destroyed while awake is stepped no more.
TEST_F(ParticleTest, SleepingEmittersWakeWhenPlayedAndStillStepInCreationOrder) {
    // Returns the velocities in a fixed order of emitters, whichever was woken first. The wide
    // cone makes each velocity depend on the random numbers drawn, so a changed stepping order
    // shows up as a different list.
    auto emitted = [](bool wakeLaterFirst) {
        host::EngineConfig config;
        config.seed = 5;
        host::Engine engine(config);
        std::vector<host::ParticleSystem*> all;
        for (int i = 0; i < 3; ++i) {
            auto* ps = engine.CreateObject("fx")->AddComponent<host::ParticleSystem>();
            ps->Stop();  // it played on being enabled
            ps->rateOverTime = 8;  // one per 0.125 s frame
            // Longer than one frame and shorter than two: a particle survives the frame after its
            // birth and is gone in the next.
            ps->startLifetime = 0.2f;
            ps->coneAngle = 60;
            all.push_back(ps);
        }
        // Swaps only the order of the Play calls; the recording below stays in creation order.
        auto play = [&](size_t first, size_t second) {
            all[wakeLaterFirst ? second : first]->Play();
            all[wakeLaterFirst ? first : second]->Play();
        };
        std::vector<host::Vec3> velocities;
        auto record = [&](size_t i) {
            for (const host::Particle& p : all[i]->Particles()) velocities.push_back(p.velocity);
        };
        engine.Frame(0.125f);
        for (host::ParticleSystem* ps : all) EXPECT_EQ(ps->ParticleCount(), 0);
        play(0, 1);
        engine.Frame(0.125f);
        record(0);
        record(1);
        // Stopped, the last particles die and the emitters sleep; played again they emit again.
        for (host::ParticleSystem* ps : all) ps->Stop();
        // The particles die in the second frame, which leaves a third with nothing to step.
        for (int i = 0; i < 3; ++i) engine.Frame(0.125f);
        EXPECT_EQ(all[0]->ParticleCount(), 0);
        // This time the middle emitter stays asleep, so a different set is awake than in the first
        // round.
        play(0, 2);
        engine.Frame(0.125f);
        record(0);
        record(2);
        // Destroyed while playing and with a particle alive, so the next frame would reach it if
        // it were still on the list of emitters to step.
        engine.DestroyComponentNow(all[2]);
        engine.Frame(0.125f);
        // One particle from the previous frame, now 0.125 s old, and one new.
        EXPECT_EQ(all[0]->ParticleCount(), 2);
        return velocities;
    };
    const std::vector<host::Vec3> inOrder = emitted(false);
    // Two emitters in each of two rounds, with one particle each.
    EXPECT_EQ(inOrder.size(), 4u);
    EXPECT_EQ(emitted(true), inOrder);
}

TEST_F(ParticleTest, ClothSwaysItsClothChildrenOnlyWhileEnabled) {
    host::GameObject* item = engine.CreateObject("item");
    host::GameObject* flap = engine.CreateObject("ClothFlap", item);
    host::GameObject* body = engine.CreateObject("Body", item);
    // A rest pose other than the identity, so the sway must be added to it rather than replace it.
    const host::Quat rest = host::QuatFromEuler({10, 0, 0});
    flap->SetLocalRotation(rest);
    auto* cloth = item->AddComponent<host::Cloth>();
    cloth->swayFrequency = 1;
    cloth->swayAngle = 10;

    float largest = 0;
    // Half a second is half a cycle at frequency 1, enough to reach the full angle once.
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.0f / 60);
        // The inverse of the rest pose leaves only the turn away from it, so the 10 degrees of the
        // pose itself do not count.
        largest = std::max(largest, glm::degrees(glm::angle(glm::inverse(rest) * flap->LocalRotation())));
    }
    EXPECT_NEAR(largest, 10, 0.2f);
    EXPECT_EQ(body->LocalRotation(), host::Quat(1, 0, 0, 0));

    cloth->SetEnabled(false);
    // Checked before any frame runs: disabling must itself put the child back, exactly, since no
    // later step would do it.
    EXPECT_EQ(flap->LocalRotation(), rest);
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(flap->LocalRotation(), rest);
    cloth->SetEnabled(true);
    // A quarter of the one-second cycle, where the flap should be well away from rest; the limit
    // is about 0.6 degrees.
    engine.Frame(0.25f);
    EXPECT_GT(glm::angle(glm::inverse(rest) * flap->LocalRotation()), 0.01f);
}

}  // namespace
