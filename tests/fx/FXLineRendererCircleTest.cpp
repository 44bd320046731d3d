// FXLineRendererCircle: the circle's points, width and flags, rebuilt by each property and on enable.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/Runner.h"
#include "fx/FXLineRendererCircle.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/render/LineRenderer.h"

namespace {

using host::Vec3;

// Checks the line that a circle component draws, by comparing the renderer's points, width and
// flags after each change. The fixture puts one circle on a bare engine and reads the renderer
// that comes with it, so no scene file or frame is needed. Points are compared in order, with y
// exact and x and z within 1e-5 because they come from sine and cosine.
void ExpectPoints(const host::LineRenderer& line, const std::vector<Vec3>& expected) {
    ASSERT_EQ(line.PositionCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < line.PositionCount(); ++i) {
        const Vec3 p = line.GetPosition(i);
        const Vec3 want = expected[static_cast<size_t>(i)];
        EXPECT_NEAR(p.x, want.x, 1e-5f) << i;
        EXPECT_EQ(p.y, 0.0f) << i;
        EXPECT_NEAR(p.z, want.z, 1e-5f) << i;
    }
}

class FXLineRendererCircleTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        host::SetLogQuiet(true);
        circle = engine.CreateObject("Ring")->AddComponent<fx::FXLineRendererCircle>();
        line = circle->GetComponent<host::LineRenderer>();
    }

    host::Engine engine;
    fx::FXLineRendererCircle* circle = nullptr;
    host::LineRenderer* line = nullptr;
};

TEST_F(FXLineRendererCircleTest, DefaultsDrawFortyPointsNineDegreesApartAsAClosedLocalLoop) {
    ASSERT_TRUE(line);  // added with the circle
    EXPECT_EQ(circle->LineDrawer(), line);
    std::vector<Vec3> expected;
    for (int i = 0; i < 40; ++i) {
        // Forty points share 360 degrees, so point i sits at 9 * i degrees, turning from +x
        // towards +z: point 10 is at 90 degrees, (0, 0, 2).
        const float a = glm::radians(9.0f * static_cast<float>(i));
        expected.push_back({2.0f * std::cos(a), 0.0f, 2.0f * std::sin(a)});
    }
    ExpectPoints(*line, expected);
    EXPECT_FLOAT_EQ(line->widthMultiplier, 0.2f);
    EXPECT_TRUE(line->loop);
    EXPECT_FALSE(line->useWorldSpace);
}

TEST_F(FXLineRendererCircleTest, EachPropertyRebuildsAtOnce) {
    ASSERT_TRUE(host::CallOperation(*circle, "SetVertexCount", 4));
    // The radius is still the default 2 here; four points fall 90 degrees apart.
    ExpectPoints(*line, {{2, 0, 0}, {0, 0, 2}, {-2, 0, 0}, {0, 0, -2}});
    ASSERT_TRUE(host::CallOperation(*circle, "SetRadius", 0.5f));
    ExpectPoints(*line, {{0.5f, 0, 0}, {0, 0, 0.5f}, {-0.5f, 0, 0}, {0, 0, -0.5f}});
    ASSERT_TRUE(host::CallOperation(*circle, "SetLineWitdh", 0.05f));
    EXPECT_FLOAT_EQ(line->widthMultiplier, 0.05f);
    host::OpValue width;
    ASSERT_TRUE(host::CallOperation(*circle, "LineWitdh", {}, &width));
    EXPECT_EQ(width, host::OpValue(0.05f));
    // Zero and negative counts both have to leave an empty line.
    for (const int count : {0, -3}) {
        circle->SetVertexCount(count);
        EXPECT_EQ(line->PositionCount(), 0) << count;
    }
}

TEST_F(FXLineRendererCircleTest, EnablingRestoresTheLoop) {
    line->SetPositionCount(0);
    line->SetLoop(false);
    line->SetUseWorldSpace(true);
    circle->SetEnabled(false);
    // The component is switched off first so that this call is a real change and the enable step
    // runs.
    circle->SetEnabled(true);
    EXPECT_EQ(line->PositionCount(), 40);
    EXPECT_TRUE(line->loop);
    EXPECT_FALSE(line->useWorldSpace);
}

}  // namespace
