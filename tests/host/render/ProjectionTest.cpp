// Camera projection without any window: viewport points on the axis, at the frustum's edges and
// behind the camera, the inverse mapping, rays through screen pixels, and which camera renders.

#include <gtest/gtest.h>

#include <cmath>

#include "host/Engine.h"
#include "host/render/Camera.h"
#include "host/render/RenderTypes.h"

namespace {

using host::Vec2;
using host::Vec3;

void ExpectVec(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class ProjectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RegisterRenderTypes(host::TypeRegistry::Global());
        host::GameObject* o = engine.CreateObject("camera");
        o->SetPosition({0, 1, -5});
        camera = o->AddComponent<host::Camera>();
        camera->fieldOfView = 60.0f;
        camera->SetAspect(0.5f);
    }

    host::Engine engine;
    host::Camera* camera = nullptr;
    const float tanHalf = std::tan(glm::radians(30.0f));
};

TEST_F(ProjectionTest, WorldPointsLandWhereTheFrustumSaysTheyShould) {
    struct Case {
        const char* name;
        Vec3 world;
        Vec3 viewport;
    };
    const float d = 4.0f;  // in front of the camera
    const float h = d * tanHalf, w = h * 0.5f;
    const Case cases[] = {
        {"on the axis", {0, 1, -1}, {0.5f, 0.5f, d}},
        {"far on the axis", {0, 1, 95}, {0.5f, 0.5f, 100.0f}},
        {"top edge", {0, 1 + h, -1}, {0.5f, 1.0f, d}},
        {"bottom edge", {0, 1 - h, -1}, {0.5f, 0.0f, d}},
        {"right edge", {w, 1, -1}, {1.0f, 0.5f, d}},
        {"lower-left corner", {-w, 1 - h, -1}, {0.0f, 0.0f, d}},
        {"outside to the right", {2 * w, 1, -1}, {1.5f, 0.5f, d}},
        {"behind on the axis", {0, 1, -9}, {0.5f, 0.5f, -d}},
        // Behind the camera the picture is mirrored: above the axis lands below the centre.
        {"behind and above", {0, 1 + h, -9}, {0.5f, 0.0f, -d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVec(camera->WorldToViewportPoint(c.world), c.viewport);
    }
    // A point in the camera's own plane stays finite.
    const Vec3 flat = camera->WorldToViewportPoint({1, 1, -5});
    EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y));
    EXPECT_FLOAT_EQ(flat.z, 0.0f);
}

TEST_F(ProjectionTest, FollowsTheCameraPoseButNotItsScale) {
    host::GameObject* rig = engine.CreateObject("rig");
    rig->SetPosition({10, 0, 0});
    rig->SetLocalEulerAngles({0, 90, 0});  // forward turns from +z to +x
    rig->SetLocalScale({3, 3, 3});
    camera->Object().SetParent(rig, false);
    camera->Object().SetLocalPosition({0, 0, 0});
    ExpectVec(camera->WorldToViewportPoint({13, 0, 0}), {0.5f, 0.5f, 3.0f});
    // Camera's right is now -z: a point to the camera's right lands right of centre.
    EXPECT_GT(camera->WorldToViewportPoint({13, 0, -1}).x, 0.5f);

    // Pitching down 90 degrees looks along -y with the top of the picture towards +z.
    rig->SetLocalEulerAngles({90, 0, 0});
    ExpectVec(camera->WorldToViewportPoint({10, -2, 0}), {0.5f, 0.5f, 2.0f});
    EXPECT_GT(camera->WorldToViewportPoint({10, -2, 1}).y, 0.5f);
}

TEST_F(ProjectionTest, ViewportToWorldInvertsTheProjection) {
    camera->Object().SetLocalEulerAngles({12, 30, 5});
    for (Vec3 p : {Vec3(0.3f, 1.2f, 2.0f), Vec3(-4, 0, 7), Vec3(1, 5, 3)}) {
        const Vec3 v = camera->WorldToViewportPoint(p);
        ASSERT_GT(v.z, 0.0f);
        ExpectVec(camera->ViewportToWorldPoint(v), p, 1e-3f);
    }
    // The projection matrix the renderer draws with agrees with the viewport mapping.
    const Vec3 p(0.7f, 2.0f, 3.0f);
    const host::Vec4 clip = camera->ProjectionMatrix() * camera->ViewMatrix() * host::Vec4(p, 1.0f);
    const Vec3 v = camera->WorldToViewportPoint(p);
    EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-4f);
}

// The view and lens are reused between projections: each change made after one must still show.
TEST_F(ProjectionTest, ChangesAfterAProjectionShowInTheNext) {
    const Vec3 edge(0, 1 + 4.0f * tanHalf, -1);  // on the top edge, 4 in front
    ASSERT_NEAR(camera->WorldToViewportPoint(edge).y, 1.0f, 1e-4f);
    ASSERT_NEAR(camera->ViewportToWorldPoint({0.5f, 0.5f, 4.0f}).z, -1.0f, 1e-4f);

    camera->fieldOfView = 90.0f;
    EXPECT_NEAR(camera->WorldToViewportPoint(edge).y, 0.5f + 0.5f * tanHalf, 1e-4f) << "a wider lens";
    camera->Object().SetPosition({0, 1, -3});
    ExpectVec(camera->ViewportToWorldPoint({0.5f, 0.5f, 4.0f}), {0, 1, 1});  // moved
    camera->Object().SetLocalEulerAngles({0, 180, 0});
    ExpectVec(camera->WorldToViewportPoint({0, 1, -5}), {0.5f, 0.5f, 2.0f});  // turned
}

TEST_F(ProjectionTest, ScreenRaysPassThroughThePixel) {
    camera->SetAspect(0.0f);  // not drawn yet: the input's 720 x 1280 screen
    EXPECT_FLOAT_EQ(camera->Aspect(), 720.0f / 1280.0f);

    const host::Ray centre = camera->ScreenPointToRay({360, 640});
    ExpectVec(centre.direction, {0, 0, 1});
    EXPECT_NEAR(centre.origin.z, -5.0f + camera->nearClip, 1e-4f);

    // The top-left pixel corner: up and to the left, along the frustum's corner edge.
    const host::Ray corner = camera->ScreenPointToRay({0, 0});
    const Vec3 expected = glm::normalize(Vec3(-tanHalf * camera->Aspect(), tanHalf, 1.0f));
    ExpectVec(corner.direction, expected);
    const Vec3 onRay = corner.GetPoint(3.0f);
    const Vec3 screen = camera->WorldToScreenPoint(onRay);
    EXPECT_NEAR(screen.x, 0.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 0.0f, 1e-2f);
}

TEST_F(ProjectionTest, RenderingCameraIsTheFirstLiveOneUnlessOneIsMain) {
    EXPECT_EQ(host::Camera::Rendering(engine), camera);

    host::GameObject* second = engine.CreateObject("second");
    auto* other = second->AddComponent<host::Camera>();
    EXPECT_EQ(host::Camera::Rendering(engine), camera);
    other->isMain = true;
    EXPECT_EQ(host::Camera::Rendering(engine), other);
    second->SetActive(false);
    EXPECT_EQ(host::Camera::Rendering(engine), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(host::Camera::Rendering(engine), nullptr);
}

// Hierarchy order, not the order cameras were made in, and it follows objects that move.
TEST_F(ProjectionTest, RenderingCameraFollowsTheHierarchyOrder) {
    host::GameObject* second = engine.CreateObject("second");
    host::GameObject* child = engine.CreateObject("child", second);
    auto* below = child->AddComponent<host::Camera>();
    auto* above = second->AddComponent<host::Camera>();
    camera->SetEnabled(false);
    EXPECT_EQ(host::Camera::Rendering(engine), above);  // an object's cameras before its children's

    camera->SetEnabled(true);
    EXPECT_EQ(host::Camera::Rendering(engine), camera);
    camera->Object().SetParent(child, false);  // now after both
    EXPECT_EQ(host::Camera::Rendering(engine), above);
    above->SetEnabled(false);
    EXPECT_EQ(host::Camera::Rendering(engine), below);
    engine.DestroyComponentNow(below);
    EXPECT_EQ(host::Camera::Rendering(engine), camera);
}

}  // namespace
