// The UI canvas model: rectangles from anchors and pivot, positions kept in step with the object,
// canvas size on other screens, group alpha, fill and slider limits, row layout, and screen points
// converted into rectangles.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/CanvasTypes.h"
#include "host/canvas/HorizontalLayoutGroup.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/Slider.h"

namespace {

using host::Vec2;

void ExpectVec(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RegisterCanvasTypes(host::TypeRegistry::Global());
        host::SetLogQuiet(true);
        root = engine.CreateObject("ui");
        canvas = root->AddComponent<host::Canvas>();
    }

    // A rectangle under `parent`, set up before its creation hook.
    host::RectTransform* AddRect(host::GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                                 Vec2 anchored, Vec2 sizeDelta) {
        host::GameObject* o = engine.CreateObject("rect", parent);
        host::Engine::HookBatch batch(engine);
        auto* r = o->AddComponent<host::RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->sizeDelta = sizeDelta;
        r->SetAnchoredPosition(anchored);
        return r;
    }
    // A centred 400 x 200 panel on the root.
    host::RectTransform* Panel() { return AddRect(root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {400, 200}); }

    host::Engine engine;
    host::GameObject* root = nullptr;
    host::Canvas* canvas = nullptr;
};

TEST_F(CanvasTest, RectanglesFollowAnchorsPivotAndSize) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vec2 min, size;  // expected, in the 400 x 200 panel from its lower-left corner
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {160, 95}, {100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {380, 160}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {60, 30}, {335, 165}, {60, 30}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 40}, {0, 8}, {400, 40}},
        {"lower-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {50, 50}, {200, 100}, {50, 50}},
    };
    host::RectTransform* panel = Panel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::RectTransform* r = AddRect(&panel->Object(), c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
        const host::CanvasRect rect = r->RectInParent();
        ExpectVec(rect.min, c.min);
        ExpectVec(rect.size, c.size);
        ExpectVec(r->Size(), c.size);
        // The panel's lower-left corner is at (-200, -100) in canvas space.
        ExpectVec(r->CanvasCenter(), c.min + c.size * 0.5f - Vec2(200, 100));
        ExpectVec(r->AnchoredPosition(), c.anchored);
    }
}

TEST_F(CanvasTest, TheRootRectangleIsTheScreenInCanvasUnits) {
    struct Case {
        Vec2 screen, size;
        float scale;
    };
    const Case cases[] = {
        {{720, 1280}, {720, 1280}, 1.0f},
        {{1440, 2560}, {720, 1280}, 2.0f},
        {{1080, 2400}, {720, 1600}, 1.5f},  // a taller phone: more canvas height
        {{1280, 1280}, {1280, 1280}, 1.0f},  // wider: more canvas width
    };
    auto* rootRect = root->AddComponent<host::RectTransform>();
    host::RectTransform* stretched = AddRect(root, {0, 0}, {1, 1}, Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    host::RectTransform* topRight = AddRect(root, {1, 1}, {1, 1}, {1, 1}, Vec2(0.0f), {100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        engine.GetInput().SetScreenSize(c.screen);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);
        ExpectVec(canvas->Size(), c.size);
        ExpectVec(rootRect->Size(), c.size);
        ExpectVec(stretched->Size(), c.size);
        // An anchored element moves with the edge it is anchored to.
        ExpectVec(topRight->CanvasCenter(), c.size * 0.5f - Vec2(50, 50));
        ExpectVec(topRight->AnchoredPosition(), Vec2(0.0f));
    }
    canvas->referenceResolution = {360, 640};  // on the last, 1280 x 1280 screen: 2 pixels a unit
    ExpectVec(canvas->Size(), {640, 640});
    ExpectVec(stretched->Size(), {640, 640});
}

TEST_F(CanvasTest, SizesComeDownThroughNestedCanvasesAndPlainObjects) {
    engine.GetInput().SetScreenSize({720, 1280});
    const Vec2 stretch0(0.0f), stretch1(1.0f), centre(0.5f), margin(-100.0f);
    // A nested canvas lays out like any element: its rectangle is the root's less the margin.
    host::GameObject* inner = engine.CreateObject("inner", root);
    inner->AddComponent<host::Canvas>();
    host::RectTransform* innerRect = nullptr;
    {
        host::Engine::HookBatch batch(engine);
        innerRect = inner->AddComponent<host::RectTransform>();
        innerRect->anchorMin = stretch0;
        innerRect->anchorMax = stretch1;
        innerRect->sizeDelta = margin;
    }
    host::GameObject* plain = engine.CreateObject("plain", root);
    host::GameObject* elsewhere = engine.CreateObject("elsewhere");
    struct Case {
        const char* name;
        host::GameObject* parent;
        Vec2 size;
    };
    const Case cases[] = {
        {"under the root canvas", root, {620, 1180}},
        {"under the nested canvas", inner, {520, 1080}},
        {"under an object without a rectangle", plain, {-100, -100}},
        {"on no canvas", elsewhere, {-100, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVec(AddRect(c.parent, stretch0, stretch1, centre, Vec2(0.0f), margin)->Size(), c.size);
    }
    ExpectVec(innerRect->Size(), {620, 1180});
    EXPECT_FALSE(innerRect->IsRoot());
    ExpectVec(root->AddComponent<host::RectTransform>()->Size(), {720, 1280});
}

// Refresh settles every rectangle in one pass down the canvas, each in the frame its parent gives.
TEST_F(CanvasTest, RefreshPlacesRectanglesInTheFrameOfEveryKindOfParent) {
    engine.GetInput().SetScreenSize({720, 1280});
    host::RectTransform* panel = Panel();
    host::RectTransform* box = AddRect(&panel->Object(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {100, 100});
    host::GameObject* plain = engine.CreateObject("plain", &panel->Object());
    host::GameObject* inner = engine.CreateObject("inner", plain);
    inner->AddComponent<host::Canvas>();
    struct Case {
        const char* name;
        host::GameObject* parent;
        Vec2 local;
    };
    const Case cases[] = {
        {"under the canvas's object, which has no rectangle", root, {360, 640}},
        {"under a rectangle that was resized", &box->Object(), {150, 100}},
        {"under a plain object", plain, {0, 0}},
        {"under a nested canvas without a rectangle", inner, {360, 640}},
    };
    std::vector<host::RectTransform*> corners;
    for (const Case& c : cases) corners.push_back(AddRect(c.parent, Vec2(1.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), {20, 20}));
    canvas->Refresh();
    box->sizeDelta = {300, 200};
    canvas->Refresh();
    for (size_t i = 0; i < corners.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ExpectVec(Vec2(corners[i]->Object().LocalPosition()), cases[i].local);
    }
}

// Refresh leaves alone what is as it last settled it: every route by which a rectangle's inputs
// change between two refreshes must still move it.
TEST_F(CanvasTest, RefreshSettlesAgainWhateverChangedSinceTheLastOne) {
    engine.GetInput().SetScreenSize({720, 1280});
    struct Case {
        const char* name;
        std::function<void(host::RectTransform& panel, host::RectTransform& corner)> change;
        Vec2 local;
    };
    const Case cases[] = {
        {"anchors written directly",
         [](host::RectTransform&, host::RectTransform& corner) { corner.anchorMin = corner.anchorMax = Vec2(0.0f); },
         {-200, -100}},
        {"moved by someone else, then the parent resized",
         [this](host::RectTransform& panel, host::RectTransform& corner) {
             corner.Object().SetLocalPosition({210, 110, 0});
             canvas->Refresh();
             panel.sizeDelta = {600, 400};
         },
         {310, 210}},
        {"switched off while the parent resized",
         [this](host::RectTransform& panel, host::RectTransform& corner) {
             corner.Object().SetActive(false);
             canvas->Refresh();
             panel.sizeDelta = {600, 400};
             canvas->Refresh();
             corner.Object().SetActive(true);
         },
         {300, 200}},
        {"moved to another hierarchy and back while the parent resized",
         [this](host::RectTransform& panel, host::RectTransform& corner) {
             corner.Object().SetParent(engine.CreateObject("elsewhere"), false);
             canvas->Refresh();
             panel.sizeDelta = {600, 400};
             canvas->Refresh();
             corner.Object().SetParent(&panel.Object(), false);
         },
         {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::RectTransform* panel = Panel();
        // At the panel's upper-right corner.
        host::RectTransform* corner =
            AddRect(&panel->Object(), Vec2(1.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), {20, 20});
        canvas->Refresh();
        c.change(*panel, *corner);
        canvas->Refresh();
        ExpectVec(Vec2(corner->Object().LocalPosition()), c.local);
    }
}

// What a rectangle learnt about its parents must not outlive a change to the hierarchy.
TEST_F(CanvasTest, SizesFollowChangesToTheHierarchyAbove) {
    engine.GetInput().SetScreenSize({720, 1280});
    host::RectTransform* panel = Panel();
    host::GameObject* plain = engine.CreateObject("plain", root);
    host::RectTransform* r = AddRect(&panel->Object(), Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), {-100, -100});
    ExpectVec(r->Size(), {300, 100});
    r->Object().SetParent(plain, false);
    ExpectVec(r->Size(), {-100, -100});  // a parent without a rectangle or canvas gives no room
    plain->AddComponent<host::Canvas>();
    ExpectVec(r->Size(), {620, 1180});
    r->Object().SetParent(&panel->Object(), false);
    ExpectVec(r->Size(), {300, 100});
}

TEST_F(CanvasTest, LocalPositionAndAnchoredPositionStayInStep) {
    host::RectTransform* panel = Panel();
    host::RectTransform* r = AddRect(&panel->Object(), {1, 0}, {1, 0}, Vec2(0.5f), {-30, 30}, {40, 40});
    // Anchored to the lower-right corner, which is (200, -100) from the panel's pivot.
    ExpectVec(Vec2(r->Object().LocalPosition()), {170, -70});
    r->Object().SetLocalPosition({0, 0, 0});
    ExpectVec(r->AnchoredPosition(), {-200, 100});
    r->SetAnchoredPosition({-10, 10});
    ExpectVec(Vec2(r->Object().LocalPosition()), {190, -90});
    // The panel grows; the child keeps its anchored position, so its local position moves.
    panel->sizeDelta = {600, 400};
    ExpectVec(r->AnchoredPosition(), {-10, 10});
    ExpectVec(Vec2(r->Object().LocalPosition()), {290, -190});
}

TEST_F(CanvasTest, GroupAlphaMultipliesDownTheHierarchy) {
    host::GameObject* page = engine.CreateObject("page", root);
    auto* outer = page->AddComponent<host::CanvasGroup>();
    outer->alpha = 0.5f;
    host::GameObject* card = engine.CreateObject("card", page);
    auto* inner = card->AddComponent<host::CanvasGroup>();
    inner->alpha = 0.4f;
    host::GameObject* label = engine.CreateObject("label", card);
    EXPECT_FLOAT_EQ(outer->EffectiveAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(inner->EffectiveAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(host::CanvasGroup::AlphaAt(*label), 0.2f);
    EXPECT_FLOAT_EQ(host::CanvasGroup::AlphaAt(*root), 1.0f);
    outer->alpha = 1.2f;  // an overshooting ease
    inner->alpha = -0.1f;
    EXPECT_FLOAT_EQ(outer->EffectiveAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(host::CanvasGroup::AlphaAt(*label), 0.0f);
}

TEST_F(CanvasTest, FillAmountStaysWithinZeroAndOne) {
    auto* image = engine.CreateObject("bar", root)->AddComponent<host::Image>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.7f, 1.0f}, {-0.5f, 0.0f}, {nan, 0.0f}, {0.99f, 0.99f}};
    for (const auto& [set, read] : cases) {
        image->SetFillAmount(set);
        EXPECT_FLOAT_EQ(image->FillAmount(), read) << set;
    }
    // Scene data writes the field directly; the read still limits it.
    const host::FieldInfo* field = host::TypeRegistry::Global().Find("Image")->FindField("fillAmount");
    ASSERT_TRUE(field);
    field->set(*image, host::FieldValue{3.0f});
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
}

TEST_F(CanvasTest, SliderKeepsItsValueInRangeAndStretchesItsFill) {
    host::RectTransform* fill = AddRect(root, {0, 0}, {1, 1}, Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    auto* slider = engine.CreateObject("health", root)->AddComponent<host::Slider>();
    slider->minValue = 10.0f;
    slider->maxValue = 20.0f;
    slider->fillRect = fill;
    const std::pair<float, float> cases[] = {{15.0f, 15.0f}, {25.0f, 20.0f}, {-3.0f, 10.0f}, {12.5f, 12.5f}};
    for (const auto& [set, read] : cases) {
        slider->SetValue(set);
        EXPECT_FLOAT_EQ(slider->Value(), read) << set;
        EXPECT_FLOAT_EQ(fill->anchorMax.x, (read - 10.0f) / 10.0f) << set;
    }
    slider->maxValue = 11.0f;
    EXPECT_FLOAT_EQ(slider->Value(), 11.0f) << "a narrowed range limits the stored value";
    slider->minValue = 30.0f;
    slider->maxValue = 25.0f;
    slider->SetValue(0.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 25.0f) << "a range authored upside down still limits";
    slider->minValue = slider->maxValue = 5.0f;
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.0f);
}

TEST_F(CanvasTest, RowLayoutPlacesActiveChildrenByTheirScaledWidths) {
    struct Case {
        host::HorizontalAlignment alignment;
        float firstLeft;  // in the 400-wide panel, padding 10 left and 30 right
    };
    // Children 100, 50 x 2 (scaled), and an inactive 80 that takes no room; spacing 10: 210 wide.
    const Case cases[] = {{host::HorizontalAlignment::Left, 10.0f},
                          {host::HorizontalAlignment::Center, (10.0f + 370.0f - 210.0f) * 0.5f},
                          {host::HorizontalAlignment::Right, 370.0f - 210.0f}};
    host::RectTransform* panel = Panel();
    auto* layout = panel->Object().AddComponent<host::HorizontalLayoutGroup>();
    layout->spacing = 10.0f;
    layout->padding = {10.0f, 30.0f, 20.0f, 0.0f};
    host::RectTransform* a = AddRect(&panel->Object(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {100, 40});
    host::RectTransform* b = AddRect(&panel->Object(), Vec2(0.5f), Vec2(0.5f), {0, 1}, Vec2(0.0f), {50, 20});
    host::RectTransform* hidden = AddRect(&panel->Object(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {80, 80});
    b->Object().SetLocalScale({2, 2, 1});
    hidden->Object().SetActive(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        layout->childAlignment = c.alignment;
        layout->RebuildNow();
        ExpectVec(a->RectInParent().min, {c.firstLeft, 70});  // centred on 90 of the padded 0..180
        ExpectVec(b->RectInParent().min, {c.firstLeft + 110, 70});
        ExpectVec(b->RectInParent().size, {100, 40});
    }
    // The late tick keeps the row laid out as children change.
    layout->childAlignment = host::HorizontalAlignment::Left;
    hidden->Object().SetActive(true);
    engine.Frame(1.0f / 60);
    ExpectVec(hidden->RectInParent().min, {10 + 100 + 10 + 100 + 10, 50});
}

TEST_F(CanvasTest, ScreenPointsConvertIntoARectanglesOwnFrame) {
    host::RectTransform* panel = Panel();
    host::RectTransform* button = AddRect(&panel->Object(), {1, 1}, {1, 1}, {0, 0}, {-100, -50}, {100, 50});
    struct Case {
        const char* name;
        Vec2 screen;
        Vec2 local;
        bool inside;
    };
    // Screen 720 x 1280, origin top-left: the canvas origin is pixel (360, 640), y flips.
    const Case cases[] = {
        {"panel centre", {360, 640}, {0, 0}, true},
        {"panel top-right corner", {560, 540}, {200, 100}, true},
        {"below the panel", {360, 760}, {0, -120}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 local;
        ASSERT_TRUE(host::ScreenPointToLocalPoint(*panel, c.screen, local));
        ExpectVec(local, c.local);
        EXPECT_EQ(host::RectangleContainsScreenPoint(*panel, c.screen), c.inside);
    }
    Vec2 local;
    // The button's pivot is its lower-left corner, at (100, 50) from the panel's centre.
    ASSERT_TRUE(host::ScreenPointToLocalPoint(*button, {510, 565}, local));
    ExpectVec(local, {50, 25});
    // A scaled and turned parent: the local point turns and shrinks back.
    panel->Object().SetLocalScale({2, 2, 1});
    panel->Object().SetLocalEulerAngles({0, 0, 90});
    ASSERT_TRUE(host::ScreenPointToLocalPoint(*panel, {360 - 40, 640 - 20}, local));
    ExpectVec(local, {10, 20});
    // A screen twice the reference size: twice the pixels per canvas unit.
    engine.GetInput().SetScreenSize({1440, 2560});
    ASSERT_TRUE(host::ScreenPointToLocalPoint(*panel, {720 - 80, 1280 - 40}, local));
    ExpectVec(local, {10, 20});
    // Flattened to a line, or on no canvas: no point.
    panel->Object().SetLocalScale({0, 2, 1});
    EXPECT_FALSE(host::ScreenPointToLocalPoint(*panel, {100, 100}, local));
    host::GameObject* loose = engine.CreateObject("loose");
    auto* looseRect = loose->AddComponent<host::RectTransform>();
    EXPECT_FALSE(host::ScreenPointToLocalPoint(*looseRect, {100, 100}, local));
}

}  // namespace
