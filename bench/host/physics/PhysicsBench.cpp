// Cost of one frame's physics: two ragdolls of eleven jointed capsule and box bodies on a stage,
// next to the level's volumes (twenty moving items and the two mouth triggers).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/physics/Collider.h"
#include "host/physics/Joint.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace {

using host::Vec3;

enum class Shape { Box, Sphere, Capsule };
enum class Link { None, Cone, Hinge };

// One limb of a ragdoll lying on its back along x: its object sits at the joint.
struct Limb {
    int parent;  // index of the limb it hangs from; -1 for the pelvis
    Vec3 at;     // joint, relative to the pelvis
    Shape shape;
    Vec3 size;  // box edges; sphere radius in x; capsule radius, height and direction
    Vec3 center;
    Link link;
    Vec3 axis;
};

constexpr float kUp = 0.1f;  // the pelvis's height over the stage
const Limb kLimbs[] = {
    {-1, {0, 0, 0}, Shape::Box, {0.2f, 0.2f, 0.3f}, {0, 0, 0}, Link::None, {}},
    {0, {0.1f, 0, 0}, Shape::Box, {0.4f, 0.2f, 0.35f}, {0.2f, 0, 0}, Link::Cone, {1, 0, 0}},
    {1, {0.5f, 0, 0}, Shape::Sphere, {0.1f, 0, 0}, {0.1f, 0, 0}, Link::Cone, {1, 0, 0}},
    {1, {0.45f, 0, 0.2f}, Shape::Capsule, {0.05f, 0.3f, 2}, {0, 0, 0.15f}, Link::Cone, {0, 0, 1}},
    {1, {0.45f, 0, -0.2f}, Shape::Capsule, {0.05f, 0.3f, 2}, {0, 0, -0.15f}, Link::Cone, {0, 0, -1}},
    {3, {0.45f, 0, 0.5f}, Shape::Capsule, {0.05f, 0.3f, 2}, {0, 0, 0.15f}, Link::Hinge, {1, 0, 0}},
    {4, {0.45f, 0, -0.5f}, Shape::Capsule, {0.05f, 0.3f, 2}, {0, 0, -0.15f}, Link::Hinge, {1, 0, 0}},
    {0, {-0.1f, 0, 0.1f}, Shape::Capsule, {0.06f, 0.4f, 0}, {-0.2f, 0, 0}, Link::Cone, {-1, 0, 0}},
    {0, {-0.1f, 0, -0.1f}, Shape::Capsule, {0.06f, 0.4f, 0}, {-0.2f, 0, 0}, Link::Cone, {-1, 0, 0}},
    {7, {-0.5f, 0, 0.1f}, Shape::Capsule, {0.06f, 0.4f, 0}, {-0.2f, 0, 0}, Link::Hinge, {0, 0, 1}},
    {8, {-0.5f, 0, -0.1f}, Shape::Capsule, {0.06f, 0.4f, 0}, {-0.2f, 0, 0}, Link::Hinge, {0, 0, 1}},
};
constexpr int kItems = 20;

class Stage {
public:
    explicit Stage(bool ragdolls) {
        host::SetLogQuiet(true);
        host::GameObject* stage = engine_.CreateObject("stage");
        stage->SetPosition({0, -0.1f, 0});
        stage->AddComponent<host::BoxCollider>()->size = {6, 0.2f, 6};
        if (ragdolls)
            for (float z : {-1.0f, 1.0f}) Ragdoll({0, kUp, z});
        for (float x : {-0.1f, 0.1f}) {
            host::GameObject* mouth = engine_.CreateObject("mouth");
            mouth->SetPosition({x, 2, 0});
            auto* box = mouth->AddComponent<host::BoxCollider>();
            box->size = {0.08f, 0.06f, 0.06f};
            box->isTrigger = true;
        }
        for (int i = 0; i < kItems; ++i) {
            items_[i] = engine_.CreateObject("item");
            items_[i]->AddComponent<host::SphereCollider>()->radius = 0.05f;
        }
    }

    // Items circle through the mouths, as in a level.
    void Frame() {
        ++frame_;
        for (int i = 0; i < kItems; ++i) {
            const float a = 0.02f * static_cast<float>(frame_) + 0.314f * static_cast<float>(i);
            items_[i]->SetPosition({0.3f * std::cos(a), 2, 0.3f * std::sin(a)});
        }
        engine_.Frame(1.0f / 60);
    }

private:
    void Ragdoll(Vec3 pelvis) {
        host::Rigidbody* bodies[std::size(kLimbs)] = {};
        for (size_t i = 0; i < std::size(kLimbs); ++i) {
            const Limb& limb = kLimbs[i];
            host::GameObject* o = engine_.CreateObject("limb");
            o->SetPosition(pelvis + limb.at);
            host::Collider* collider = nullptr;
            if (limb.shape == Shape::Box) {
                auto* box = o->AddComponent<host::BoxCollider>();
                box->size = limb.size;
                collider = box;
            } else if (limb.shape == Shape::Sphere) {
                auto* sphere = o->AddComponent<host::SphereCollider>();
                sphere->radius = limb.size.x;
                collider = sphere;
            } else {
                auto* capsule = o->AddComponent<host::CapsuleCollider>();
                capsule->radius = limb.size.x;
                capsule->height = limb.size.y;
                capsule->direction = static_cast<int>(limb.size.z);
                collider = capsule;
            }
            collider->center = limb.center;
            bodies[i] = o->AddComponent<host::Rigidbody>();
            if (limb.link == Link::Cone) {
                auto* joint = o->AddComponent<host::CharacterJoint>();
                joint->axis = limb.axis;
                joint->connectedBody = bodies[limb.parent];
            } else if (limb.link == Link::Hinge) {
                auto* joint = o->AddComponent<host::HingeJoint>();
                joint->axis = limb.axis;
                joint->useLimits = true;
                joint->minAngle = -120;
                joint->maxAngle = 0;
                joint->connectedBody = bodies[limb.parent];
            }
        }
    }

    host::Engine engine_;
    host::GameObject* items_[kItems] = {};
    int frame_ = 0;
};

// The two seconds after the ragdolls are laid down: every body awake and settling.
void BM_RagdollsSettling(benchmark::State& state) {
    auto stage = std::make_unique<Stage>(true);
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 120 == 0) {
            state.PauseTiming();
            stage = std::make_unique<Stage>(true);
            state.ResumeTiming();
        }
        stage->Frame();
    }
}
BENCHMARK(BM_RagdollsSettling)->Unit(benchmark::kMicrosecond);

// Settled for ten seconds: the bodies asleep, the items still moving.
void BM_RagdollsAtRest(benchmark::State& state) {
    Stage stage(true);
    for (int i = 0; i < 600; ++i) stage.Frame();
    for (auto _ : state) stage.Frame();
}
BENCHMARK(BM_RagdollsAtRest)->Unit(benchmark::kMicrosecond);

// The level's volumes alone: trigger detection without any body.
void BM_VolumesOnly(benchmark::State& state) {
    Stage stage(false);
    for (auto _ : state) stage.Frame();
}
BENCHMARK(BM_VolumesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
