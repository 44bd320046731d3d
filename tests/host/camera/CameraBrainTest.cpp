// The virtual-camera brain: which camera is live, cuts and eased blends of the rendering camera,
// following and aiming, and impulse shakes that die away without moving the camera for good.

#include <gtest/gtest.h>

#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/camera/CameraBrain.h"
#include "host/camera/ImpulseSource.h"
#include "host/camera/VirtualCamera.h"
#include "host/render/Camera.h"

namespace {

// At this step sixty frames make one second, so the frame counts below read as time: 30 frames are
// half a second and 24 are 0.4 s.
constexpr float kFrame = 1.0f / 60.0f;

float Distance(host::Vec3 a, host::Vec3 b) { return glm::length(a - b); }

// One engine with a rendering camera and two virtual cameras. Only the game camera starts active,
// so it is the sole candidate on the first frame, and tests switch by toggling the two objects.
struct Rig {
    Rig() {
        host::SetLogQuiet(true);
        host::GameObject* o = engine.CreateObject("Main Camera");
        // Away from both virtual cameras, so a matching pose after a frame proves that the camera
        // was moved there.
        o->SetPosition({0, 10, 0});
        camera = o->AddComponent<host::Camera>();
        camera->isMain = true;
        game = Virtual("Game", {0, 1, -10}, {10, 0, 0}, 50.0f);
        bed = Virtual("Bed", {6, 3, -4}, {30, 270, 0}, 35.0f);
        bed->Object().SetActive(false);
    }
    // The new camera is active at once, with default priority and blend time. A test that needs it
    // out of the running must switch its object off, as the constructor does for the bed camera.
    host::VirtualCamera* Virtual(const char* name, host::Vec3 at, host::Vec3 euler, float fov) {
        host::GameObject* o = engine.CreateObject(name);
        o->SetPosition(at);
        o->SetLocalEulerAngles(euler);
        auto* v = o->AddComponent<host::VirtualCamera>();
        v->fieldOfView = fov;
        return v;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    host::Vec3 Where() const { return camera->Object().Position(); }
    host::CameraBrain& Brain() { return engine.Service<host::CameraBrain>(); }

    // The pointers below refer to objects created in this engine, so they must not be used after
    // the rig is gone.
    host::Engine engine;
    host::Camera* camera = nullptr;
    host::VirtualCamera* game = nullptr;
    host::VirtualCamera* bed = nullptr;
};

void ExpectPose(const Rig& rig, const host::VirtualCamera& v, const char* what) {
    EXPECT_LT(Distance(rig.Where(), v.Object().Position()), 1e-4f) << what;
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared: it is 1 for equal orientations whichever sign came out.
    EXPECT_GT(std::abs(glm::dot(rig.camera->Object().Rotation(), v.Object().Rotation())), 1.0f - 1e-5f) << what;
    EXPECT_FLOAT_EQ(rig.camera->fieldOfView, v.fieldOfView) << what;
}

TEST(CameraBrain, FirstCameraCutsAndASwitchEasesOverAboutASecond) {
    Rig rig;
    rig.Frames(1);
    ExpectPose(rig, *rig.game, "the first live camera is taken at once");
    EXPECT_FALSE(rig.Brain().IsBlending());

    const host::Vec3 from = rig.Where();
    rig.game->Object().SetActive(false);
    rig.bed->Object().SetActive(true);
    rig.Frames(1);
    // The live camera changes at once, while the picture has yet to leave the old pose.
    EXPECT_EQ(rig.Brain().LiveCamera(), rig.bed);
    EXPECT_TRUE(rig.Brain().IsBlending());
    EXPECT_LT(Distance(rig.Where(), from), 1e-5f) << "the blend starts where the picture was";

    const host::Vec3 to = rig.bed->Object().Position();
    // Starts at the full distance, so even the first step of the loop has to bring the camera
    // closer; a stall or an overshoot fails the strict comparison.
    float last = Distance(rig.Where(), to);
    for (int i = 1; i <= 60; ++i) {
        rig.Frames(1);
        const float now = Distance(rig.Where(), to);
        EXPECT_LT(now, last) << "frame " << i << " of the blend moves closer";
        last = now;
        // The switching frame showed blend time zero, so step 30 is exactly 0.5 s in. Half way
        // between the fields of view is 42.5 degrees.
        if (i == 30) {
            EXPECT_LT(Distance(rig.Where(), (from + to) * 0.5f), 1e-3f) << "an in-out ease is halfway at half time";
            EXPECT_NEAR(rig.camera->fieldOfView, (50.0f + 35.0f) / 2, 1e-3f);
        }
    }
    ExpectPose(rig, *rig.bed, "after one second of blending");
    EXPECT_FALSE(rig.Brain().IsBlending());
}

TEST(CameraBrain, LiveCameraIsTheHighestPriorityThenTheLatestEnabled) {
    Rig rig;
    rig.bed->Object().SetActive(true);
    rig.Frames(1);
    EXPECT_EQ(rig.Brain().LiveCamera(), rig.bed) << "equal priority: enabled last";
    // No frame runs between these changes and the checks, so the live camera has to be worked out
    // from the current priorities and states.
    rig.game->priority = 20;
    EXPECT_EQ(rig.Brain().LiveCamera(), rig.game);
    // Disabling the component takes a camera out of the choice just as deactivating its object
    // does two lines below.
    rig.game->SetEnabled(false);
    EXPECT_EQ(rig.Brain().LiveCamera(), rig.bed);
    rig.bed->Object().SetActive(false);
    EXPECT_EQ(rig.Brain().LiveCamera(), nullptr);

    // With no live camera the rendering camera stays where it was left.
    rig.Frames(1);
    const host::Vec3 left = rig.Where();
    rig.Frames(10);
    // Exact equality: the idle camera may not drift even by a rounding error.
    EXPECT_EQ(rig.Where(), left);
}

TEST(CameraBrain, SwitchingBackMidBlendStartsFromThePictureAndZeroBlendCuts) {
    Rig rig;
    rig.Frames(1);
    rig.game->Object().SetActive(false);
    rig.bed->Object().SetActive(true);
    // The first of these frames only starts the blend, so the picture is 19/60 s into it, at
    // neither camera's pose.
    rig.Frames(20);
    const host::Vec3 mid = rig.Where();
    rig.bed->Object().SetActive(false);
    rig.game->Object().SetActive(true);
    rig.Frames(1);
    EXPECT_LT(Distance(rig.Where(), mid), 1e-5f) << "no jump when switching during a blend";
    // The way back is a new blend with its full second, although it covers only part of the
    // distance.
    rig.Frames(60);
    ExpectPose(rig, *rig.game, "back on the first camera");

    // The blend time that counts is that of the camera switched to; the game camera being left
    // keeps its own.
    rig.bed->blendTime = 0.0f;
    rig.game->Object().SetActive(false);
    rig.bed->Object().SetActive(true);
    rig.Frames(1);
    ExpectPose(rig, *rig.bed, "a camera with no blend time is cut to");
}

TEST(CameraBrain, FollowAndLookAtTrackMovingTargets) {
    Rig rig;
    host::GameObject* carrier = rig.engine.CreateObject("Carrier");
    host::GameObject* target = rig.engine.CreateObject("Target", carrier);
    // A child with an offset makes world and local position differ. At i = 3 the carrier is at (3,
    // 0, 6), the target at (4, 0, 6) and the camera must be at (4, 2, 1).
    target->SetLocalPosition({1, 0, 0});
    rig.game->follow = target;
    rig.game->followOffset = {0, 2, -5};
    rig.game->lookAt = target;
    for (int i = 0; i < 5; ++i) {
        // Moved before the frame, so the camera must use this frame's target position; lagging one
        // frame behind would fail.
        carrier->SetPosition({static_cast<float>(i), 0, static_cast<float>(2 * i)});
        rig.Frames(1);
        EXPECT_LT(Distance(rig.Where(), target->Position() + host::Vec3(0, 2, -5)), 1e-4f);
        const host::Vec3 aim = glm::normalize(target->Position() - rig.Where());
        EXPECT_GT(glm::dot(rig.camera->Object().Forward(), aim), 1.0f - 1e-5f);
        // The aim check alone would also accept a camera rolled upside down.
        EXPECT_GT(rig.camera->Object().Up().y, 0.0f) << "stays upright";
    }
}

TEST(CameraBrain, ImpulsesShakeTheCameraAndLeaveNoTrace) {
    auto run = [](bool withVirtual) {
        Rig rig;
        // With no virtual camera live nothing resets the pose each frame, so the shake must take
        // its own offset away again.
        if (!withVirtual) rig.game->Object().SetActive(false);
        auto* source = rig.engine.CreateObject("Boom")->AddComponent<host::ImpulseSource>();
        rig.Frames(1);
        const host::Vec3 rest = rig.Where();
        source->GenerateImpulse();
        source->GenerateImpulse();
        std::vector<host::Vec3> path;
        float largest = 0.0f;
        for (int i = 0; i < 24; ++i) {  // the 0.4 s shake
            rig.Frames(1);
            path.push_back(rig.Where());
            largest = std::max(largest, Distance(rig.Where(), rest));
        }
        EXPECT_GT(largest, 0.05f) << "the camera visibly shakes";
        EXPECT_LE(largest, 3 * source->amplitude) << "two shakes, each within its amplitude per axis";
        // Frame 25 lies past the 0.4 s, so no offset may remain from either impulse.
        rig.Frames(1);
        EXPECT_LT(Distance(rig.Where(), rest), 1e-5f) << "back at rest once the shake died away";
        return path;
    };
    const std::vector<host::Vec3> one = run(true);
    // Each run builds its own engine, so equal paths show that the shake depends on nothing left
    // over from an earlier run.
    EXPECT_EQ(run(true), one) << "deterministic";
    // The path is dropped here; the checks inside the lambda are the test.
    run(false);
}

}  // namespace
