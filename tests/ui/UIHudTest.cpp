// Point markers of the HUD area (placement, labels, template rows, steps on real time) and UI
// elements anchored over scene objects.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Trace.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/Text.h"
#include "host/render/Camera.h"
#include "tests/ui/UiSceneFixture.h"
#include "ui/UIGame.h"
#include "ui/UIHudArea.h"
#include "ui/UIHudItem.h"
#include "ui/UISceneAnchor.h"

namespace {

namespace fs = std::filesystem;
using ui::UIHudArea;
using ui::UIHudItem;

using uitest::kFrame;

// Moves its object along x by one unit on every tick.
class Mover : public host::Component {
protected:
    void OnTick() override { Object().SetPosition(Object().Position() + host::Vec3(1.0f, 0.0f, 0.0f)); }
};

// The scene tests/ui/data/scenes/hud.json: a camera at (0, 0, -10) looking along +z at the origin,
// the UI root (720 x 1280), the HUD area with the marker templates hud-add.json and hud-lose.json
// (steps 0.3 s, 0.5 s, 9 s, linear), and the element "Badge" anchored over the object "Target".
class UIHudTest : public uitest::UiSceneFixture {
protected:
    void SetUp() override {
        UiSceneFixture::SetUp();
        Start();
    }

    // A fresh engine with the scene loaded; nothing has ticked yet.
    void Start() {
        LoadScene("scenes/hud.json");
        area = engine->FindObject("Hud")->GetComponent<UIHudArea>();
        camera = engine->FindObject("Camera")->GetComponent<host::Camera>();
        target = engine->FindObject("Target");
        badge = engine->FindObject("Badge")->GetComponent<host::RectTransform>();
        canvasSize = engine->FindObject("UI")->GetComponent<host::RectTransform>()->Size();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }

    // Where a world point lands on the canvas, worked out from the pinhole camera of the scene
    // (vertical field of view 60 degrees, the canvas's aspect), relative to the canvas centre.
    host::Vec2 Projected(host::Vec3 world) const {
        const float depth = world.z + 10.0f;
        const float tanHalf = std::tan(30.0f * 3.14159265f / 180.0f);
        const float aspect = canvasSize.x / canvasSize.y;
        return {0.5f * canvasSize.x * world.x / (depth * tanHalf * aspect), 0.5f * canvasSize.y * world.y / (depth * tanHalf)};
    }

    static host::Vec2 Anchored(const host::Component& c) {
        return c.Object().GetComponent<host::RectTransform>()->AnchoredPosition();
    }
    static std::string Label(const UIHudItem& marker) { return marker.text ? marker.text->text : std::string(); }

    std::vector<nlohmann::json> HudEvents() const { return TraceEvents("hud"); }

    UIHudArea* area = nullptr;
    host::Camera* camera = nullptr;
    host::GameObject* target = nullptr;
    host::RectTransform* badge = nullptr;
    host::Vec2 canvasSize{0.0f};
};

using UISceneAnchorTest = UIHudTest;

TEST_F(UIHudTest, MarkerStepsRunOnRealTimeWhateverTheTimeScale) {
    // Steps (alpha, scale, y offset): (0, 0.5, 0) for 0.3 s, (1, 1, 40) for 0.5 s, (0.5, 1.5, 100).
    struct Sample {
        int frame;
        float y;
        float alpha;
        float scale;
    };
    const Sample samples[] = {
        {9, 20.0f, 0.5f, 0.75f},
        {17, 40.0f * 17 / 18, 17.0f / 18, 0.5f + 0.5f * 17 / 18},
        {18, 42.0f, 1.0f - 0.5f / 30, 1.0f + 0.5f / 30},  // the second step took over with one frame done
        {32, 70.0f, 0.75f, 1.25f},
        {47, 100.0f, 0.5f, 1.5f},
    };
    for (float timeScale : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE(timeScale);
        Start();
        engine->SetTimeScale(timeScale);
        UIHudItem* marker = area->AddPoints(5, {0.0f, 0.0f, 0.0f});
        ASSERT_TRUE(marker);
        const host::ObjectRef object(&marker->Object());
        int frame = 0;
        for (const Sample& s : samples) {
            Frames(s.frame - frame);
            frame = s.frame;
            SCOPED_TRACE(frame);
            ASSERT_TRUE(object);
            EXPECT_NEAR(Anchored(*marker).x, 0.0f, 1e-3f);
            EXPECT_NEAR(Anchored(*marker).y, s.y, 1e-3f);
            EXPECT_NEAR(marker->Object().GetComponent<host::CanvasGroup>()->alpha, s.alpha, 1e-5f);
            EXPECT_NEAR(marker->Object().LocalScale().y, s.scale, 1e-5f);
        }
        Frames(1);  // 0.8 s after In(): the last step's own time is never waited
        EXPECT_FALSE(object);
    }
}

TEST_F(UIHudTest, AMarkerOfFewerThanTwoStepsGoesAtOnceAndMissingTweensAreSkipped) {
    struct Case {
        size_t steps;
        int framesToGo;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 30}}) {
        SCOPED_TRACE(c.steps);
        // A bare marker: no tweens, no label.
        host::GameObject* object = engine->CreateObject("Bare", &area->Object());
        auto* marker = object->AddComponent<UIHudItem>();
        marker->stepInfos.assign(c.steps, UIHudItem::StepInfo{1.0f, 1.0f, host::Vec2(0.0f), host::Ease::Linear, 0.5f});
        marker->SetPoint(4);
        marker->In();
        const host::ObjectRef ref(object);
        Frames(c.framesToGo - 1);
        EXPECT_TRUE(ref);
        Frames(1);
        EXPECT_FALSE(ref);
    }
}

TEST_F(UIHudTest, ThePointLabelAndTheTemplateFollowTheSign) {
    struct Case {
        int value;
        const char* label;
        const char* marker;
    };
    const Case cases[] = {
        {5, "+ 5", "PointMarker"},
        {0, "+ 0", "PointMarker"},
        {-3, "- 3", "LossMarker"},
        {INT_MAX, "+ 2147483647", "PointMarker"},
        {INT_MIN, "- 2147483648", "LossMarker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        UIHudItem* marker = area->AddPoints(c.value, {0.0f, 0.0f, 0.0f});
        ASSERT_TRUE(marker);
        EXPECT_EQ(Label(*marker), c.label);
        EXPECT_EQ(marker->Point(), c.value);
        EXPECT_EQ(marker->Object().Name(), c.marker);
    }
}

TEST_F(UIHudTest, TheFirstRowOfTheKindWithATemplateMakesTheMarker) {
    const host::TemplateRef add = area->templateInfos.at(0).template_;
    const host::TemplateRef lose = area->templateInfos.at(1).template_;
    using Row = UIHudArea::TemplateInfo;
    using Type = UIHudArea::Type;
    struct Case {
        const char* name;
        std::vector<Row> rows;
        const char* marker;  // null: none
    };
    const Case cases[] = {
        {"no row of the kind", {{Type::AddPoint, add}}, nullptr},
        {"a row of the kind without a template", {{Type::AddPoint, add}, {Type::LosePoint, nullptr}}, nullptr},
        {"the first row with a template", {{Type::LosePoint, nullptr}, {Type::LosePoint, lose}, {Type::LosePoint, add}},
         "LossMarker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        area->templateInfos = c.rows;
        const size_t children = area->Object().ChildCount();
        UIHudItem* marker = area->Add(-3, {0.0f, 0.0f}, Type::LosePoint);
        if (!c.marker) {
            EXPECT_FALSE(marker);
            EXPECT_EQ(area->Object().ChildCount(), children);
            continue;
        }
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->Object().Name(), c.marker);
    }
}

TEST_F(UIHudTest, AMarkerStartsAtTheCanvasPositionOfItsWorldPoint) {
    // On the camera's axis at any depth: the centre.
    UIHudItem* centred = area->AddPoints(5, {0.0f, 0.0f, 7.0f});
    ASSERT_TRUE(centred);
    EXPECT_NEAR(Anchored(*centred).x, 0.0f, 1e-3f);
    EXPECT_NEAR(Anchored(*centred).y, 0.0f, 1e-3f);

    // A quarter of the width right of the centre at 5 units from the camera; Add drops the depth
    // to the plane z = 0, twice as far, where the same point lands half as far out.
    const host::Vec3 world = camera->ViewportToWorldPoint({0.75f, 0.5f, 5.0f});
    UIHudItem* deep = area->AddPoints(5, world);
    ASSERT_TRUE(deep);
    EXPECT_NEAR(Anchored(*deep).x, canvasSize.x / 4, 0.05f);
    EXPECT_NEAR(Anchored(*deep).y, 0.0f, 0.05f);
    UIHudItem* flat = area->Add(5, {world.x, world.y}, UIHudArea::Type::AddPoint);
    ASSERT_TRUE(flat);
    EXPECT_NEAR(Anchored(*flat).x, canvasSize.x / 8, 0.05f);

    // The steps' offsets are taken from there: halfway through the first step's 40 units up.
    Frames(9);
    EXPECT_NEAR(Anchored(*deep).x, canvasSize.x / 4, 0.05f);
    EXPECT_NEAR(Anchored(*deep).y, 20.0f, 0.05f);

    const std::vector<nlohmann::json> written = HudEvents();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1]["text"], "+ 5");
    EXPECT_NEAR(written[1]["x"].get<double>(), canvasSize.x / 4, 0.05);
    EXPECT_NEAR(written[1]["y"].get<double>(), 0.0, 0.05);
}

TEST_F(UIHudTest, ALossIsTracedWithItsOwnLabel) {
    area->AddPoints(-3, {0.0f, 0.0f, 0.0f});
    Frames(1);
    const std::vector<nlohmann::json> events = HudEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["text"], "- 3");
    EXPECT_NEAR(events[0]["x"].get<double>(), 0.0, 1e-3);
    EXPECT_NEAR(events[0]["y"].get<double>(), 0.0, 1e-3);
}

TEST_F(UISceneAnchorTest, TheElementFollowsThisFramesMotionWithBothOffsets) {
    // The badge: 30 canvas units above the projection of the point 2 units above the target.
    Frames(1);
    const host::Vec2 above = Projected({0.0f, 2.0f, 0.0f});
    EXPECT_NEAR(badge->AnchoredPosition().x, 0.0f, 0.01f);
    EXPECT_NEAR(badge->AnchoredPosition().y, above.y + 30.0f, 0.01f);
    EXPECT_GT(above.y, 100.0f);

    // Moved during the ticks of a frame: the element is over where the target is at its end.
    target->AddComponent<Mover>();
    Frames(3);
    ASSERT_NEAR(target->Position().x, 3.0f, 1e-5f);
    const host::Vec2 moved = Projected({3.0f, 2.0f, 0.0f});
    EXPECT_NEAR(badge->AnchoredPosition().x, moved.x, 0.01f);
    EXPECT_NEAR(badge->AnchoredPosition().y, moved.y + 30.0f, 0.01f);
}

TEST_F(UISceneAnchorTest, WithoutATargetTheElementStaysWhereItWas) {
    struct Case {
        const char* name;
        void (*lose)(host::Engine&, ui::UISceneAnchor&, host::GameObject&);
    };
    const Case cases[] = {
        {"target destroyed", [](host::Engine& e, ui::UISceneAnchor&, host::GameObject& t) { e.Destroy(&t); }},
        {"target cleared", [](host::Engine&, ui::UISceneAnchor& a, host::GameObject&) { a.target = {}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        target->AddComponent<Mover>();
        Frames(2);
        const host::Vec2 last = badge->AnchoredPosition();
        EXPECT_NEAR(last.x, Projected({2.0f, 2.0f, 0.0f}).x, 0.01f);
        c.lose(*engine, *badge->Object().GetComponent<ui::UISceneAnchor>(), *target);
        Frames(3);
        EXPECT_NEAR(badge->AnchoredPosition().x, last.x, 1e-4f);
        EXPECT_NEAR(badge->AnchoredPosition().y, last.y, 1e-4f);
    }
}

TEST_F(UISceneAnchorTest, AnElementWithoutATargetKeepsItsAuthoredPlace) {
    badge->Object().GetComponent<ui::UISceneAnchor>()->target = {};
    Frames(2);
    EXPECT_NEAR(badge->AnchoredPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(badge->AnchoredPosition().y, 7.0f, 1e-4f);
    EXPECT_EQ(ui::UIGame::Instance()->areaHud.Get(), area);
}

}  // namespace
