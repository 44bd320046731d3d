// The UI event system: hit-testing order and flags, delivery of pointer callbacks to the nearest
// handler, click runs, navigation moves, scripted clicks and what the game still sees as a tap.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Trace.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/ui/EventSystem.h"
#include "host/ui/PointerEvents.h"

namespace {

// The step of each simulated frame. The click-run test counts its gaps in these steps.
constexpr float kFrame = 1.0f / 60.0f;

// Writes each callback it hears to a shared log as "Object.what", so a test can compare both who
// heard an event and in which order.
class Recorder : public host::Component, public host::IPointerHandler, public host::IMoveHandler {
public:
    // Not owned, and Note uses it unchecked: it must be set before the first event arrives, which
    // Board::Handler does.
    std::vector<std::string>* log = nullptr;
    bool reachGame = false;

    // Runs after the entry is logged, so "enter" shows even when the hook moves the object away.
    std::function<void()> onEnter;

    void OnPointerEnter(const host::PointerEvent&) override {
        Note("enter");
        if (onEnter) onEnter();
    }
    void OnPointerExit(const host::PointerEvent&) override { Note("exit"); }
    // The press's place in a click run is part of the entry: "A.down2" is the second quick press
    // on A.
    void OnPointerDown(const host::PointerEvent& e) override { Note("down" + std::to_string(e.clickCount)); }
    void OnPointerUp(const host::PointerEvent&) override { Note("up"); }
    void OnPointerClick(const host::PointerEvent& e) override { Note("click" + std::to_string(e.clickCount)); }
    void OnMove(const host::MoveEvent& e) override {
        // Indexed by the numeric value of moveDir, so the order must match the enum: 0 left, 1 up,
        // 2 right, 3 down.
        static const char* names[] = {"left", "up", "right", "down"};
        Note(std::string("move-") + names[static_cast<int>(e.moveDir)]);
    }
    bool PressReachesGame() const override { return reachGame; }

private:
    void Note(const std::string& what) { log->push_back(Object().Name() + "." + what); }
};

// Canvas units (origin at the centre, y up) on the default 720x1280 screen, in screen pixels.
host::Vec2 Screen(float x, float y) { return {x + 360.0f, 640.0f - y}; }

// Two canvases: "Top" (sortingOrder 1, made first) over "UI", which holds a full-screen backdrop,
// button A with a see-through label and a badge, button B overlapping A's right end, an inactive
// square and one faded out by its group. Input is fed like the platform does, from an input hook.
struct Board {
    // The order of creation matters: of overlapping siblings the later one lies in front, and the
    // expected names rest on that.
    Board() {
        host::SetLogQuiet(true);
        // Runs in each frame's input phase. With feed empty, as during Idle, the frame passes with
        // no new input. The hook captures this, so a Board must stay where it was built.
        engine.AddHook(host::FramePhase::Input, [this] {
            if (feed) feed();
        });
        host::GameObject* top = Canvas("Top", 1);
        popup = Rect("Popup", top, {0, 300}, {100, 100});
        host::GameObject* ui = Canvas("UI", 0);
        Rect("Back", ui, {0, 0}, {720, 1280});
        a = Rect("A", ui, {0, 0}, {200, 100});
        label = Rect("Label", a, {0, 0}, {100, 50});
        // The label covers A's centre, x from -50 to 50, so a ray at (0, 0) meets A only because
        // this flag is off.
        label->GetComponent<host::Image>()->raycastTarget = false;
        // Spans x -100 to -60 and y 20 to 60, so it sticks out 10 above A's top edge. It gets no
        // handler, which lets tests see events pass up to A.
        badge = Rect("Badge", a, {-80, 40}, {40, 40});
        // Spans x 50 to 250 while A ends at 100, so (75, 0) lies on both and B, the later sibling,
        // is in front.
        b = Rect("B", ui, {150, 0}, {200, 100});
        // This square and the faded one come after A and cover its centre. If either took rays as
        // built, it would be hit at (0, 0) in place of A.
        hidden = Rect("Hidden", ui, {0, 0}, {100, 100});
        hidden->SetActive(false);
        faded = Rect("Faded", ui, {0, 0}, {100, 100});
        faded->AddComponent<host::CanvasGroup>()->alpha = 0.0f;
        recA = Handler(a);
        recB = Handler(b);
        Handler(popup);
        events = &engine.Service<host::EventSystem>();
    }

    // Inside Board the plain names Canvas and Rect mean these methods, so the component type needs
    // its host:: prefix.
    host::GameObject* Canvas(const char* name, int order) {
        host::GameObject* o = engine.CreateObject(name);
        o->AddComponent<host::Canvas>()->sortingOrder = order;
        o->AddComponent<host::RectTransform>();
        return o;
    }
    // Positions are relative to the parent's centre under the default anchors. A sits at the
    // origin, so its children's positions are canvas positions too. The image is what makes the
    // rectangle a target for rays.
    host::GameObject* Rect(const char* name, host::GameObject* parent, host::Vec2 at, host::Vec2 size) {
        host::GameObject* o = engine.CreateObject(name, parent);
        auto* rect = o->AddComponent<host::RectTransform>();
        rect->sizeDelta = size;
        rect->SetAnchoredPosition(at);
        o->AddComponent<host::Image>();
        return o;
    }
    Recorder* Handler(host::GameObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    // Returns "-" when nothing is hit. Some cases also call it for its side effect alone, to make
    // a raycast happen between two changes.
    std::string HitName(host::Vec2 canvasPoint) {
        host::GameObject* hit = events->Raycast(Screen(canvasPoint.x, canvasPoint.y));
        return hit ? hit->Name() : "-";
    }
    // One frame whose input hook runs `action`.
    void Frame(std::function<void()> action) {
        feed = std::move(action);
        engine.Frame(kFrame);
        // Cleared so that later frames do not repeat the action.
        feed = nullptr;
    }
    // One frame with the pointer at a canvas point; `press` +1 goes down, -1 goes up, 0 only moves.
    void Pointer(host::Vec2 canvasPoint, int press = 0) {
        host::Input& input = engine.GetInput();
        const host::Vec2 at = Screen(canvasPoint.x, canvasPoint.y);
        Frame([&input, at, press] {
            if (press > 0) input.PressPointer(at);
            else if (press < 0) input.ReleasePointer(at);
            else input.MovePointer(at);
        });
    }
    // Press and release fall in the same frame, and the tests expect the move to be heard all the
    // same.
    void Key(host::KeyCode key) {
        host::Input& input = engine.GetInput();
        Frame([&input, key] {
            input.PressKey(key);
            input.ReleaseKey(key);
        });
    }
    void Idle(float seconds) {
        // The tolerance absorbs the rounding in the running sum: 0.5 s is 30 frames, and a t just
        // short of 0.5 would otherwise add another.
        for (float t = 0; t + 1e-4f < seconds; t += kFrame) engine.Frame(kFrame);
    }

    host::Engine engine;
    std::function<void()> feed;
    host::EventSystem* events = nullptr;
    host::GameObject *popup = nullptr, *a = nullptr, *label = nullptr, *badge = nullptr, *b = nullptr,
                     *hidden = nullptr, *faded = nullptr;
    Recorder *recA = nullptr, *recB = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(EventSystem, HitTestingGoesFrontToBackAndHonoursFlags) {
    struct Case {
        const char* what;
        std::function<void(Board&)> change;
        host::Vec2 point;
        const char* expected;
    };
    // Points follow from the board's numbers. Scaling A by 2 takes the badge's centre from (-80,
    // 40) to (-160, 80) and its size to 80, so it spans x -200 to -120 and y 40 to 120. The point
    // (-190, 110) is in it but above A, whose top is then at 100.
    const Case cases[] = {
        {"plain button", nullptr, {0, 0}, "A"},
        {"a child lies over its parent", nullptr, {-80, 40}, "Badge"},
        {"a later sibling lies over an earlier one", nullptr, {75, 0}, "B"},
        {"a higher canvas wins though made first", nullptr, {0, 300}, "Popup"},
        {"the backdrop takes what nothing else covers", nullptr, {0, -400}, "Back"},
        {"outside every rectangle", nullptr, {0, 700}, "-"},
        {"label made a target", [](Board& t) { t.label->GetComponent<host::Image>()->raycastTarget = true; },
         {0, 0}, "Label"},
        {"an image switched off lets rays through",
         [](Board& t) { t.a->GetComponent<host::Image>()->SetEnabled(false); }, {0, 0}, "Back"},
        {"an inactive object is not hit", [](Board& t) { t.a->SetActive(false); }, {-80, 40}, "Back"},
        {"an activated object is hit", [](Board& t) { t.hidden->SetActive(true); }, {0, 0}, "Hidden"},
        {"a visible group blocks", [](Board& t) { t.faded->GetComponent<host::CanvasGroup>()->alpha = 0.5f; },
         {0, 0}, "Faded"},
        {"a group at alpha 0 hides its whole subtree from rays",
         [](Board& t) { t.a->AddComponent<host::CanvasGroup>()->alpha = 0.0f; }, {-80, 40}, "Back"},
        {"a corner-anchored child follows its parent's resize",
         [](Board& t) {
             host::GameObject* corner = t.engine.CreateObject("Corner", t.b);
             auto* rect = corner->AddComponent<host::RectTransform>();
             rect->anchorMin = rect->anchorMax = {1, 1};
             rect->sizeDelta = {20, 20};
             rect->SetAnchoredPosition({0, 0});
             corner->AddComponent<host::Image>();
             // Resized after the child was placed: B's right edge goes from 250 to 350, so the
             // corner's centre moves to (350, 50) and its square covers (345, 45).
             t.b->GetComponent<host::RectTransform>()->sizeDelta = {400, 100};
         },
         {345, 45}, "Corner"},
        {"a canvas made later is hit",
         [](Board& t) { t.Rect("Late", t.Canvas("LateCanvas", 2), {0, 0}, {50, 50}); }, {0, 0}, "Late"},
        {"a canvas made while creation hooks were held back is hit once they ran",
         [](Board& t) {
             // The batch lasts until the lambda ends, so the raycast two lines below happens while
             // the hooks are still held back. The final one must not be stuck with what that one
             // gathered.
             host::Engine::HookBatch batch(t.engine);
             t.Rect("Held", t.Canvas("HeldCanvas", 2), {0, 0}, {50, 50});
             t.HitName({0, 0});
         },
         {0, 0}, "Held"},
        {"of two canvases of one order the later in the hierarchy lies over the other",
         [](Board& t) {
             t.Rect("Front", t.Canvas("FrontCanvas", 0), {0, 0}, {50, 50});
             t.HitName({0, 0});
             // The new holder comes last among the roots, so moving the UI canvas under it puts A
             // in front of Front, which was ahead a moment before.
             t.a->Parent()->SetParent(t.engine.CreateObject("Holder"), false);
         },
         {0, 0}, "A"},
        {"a canvas under an object switched on again is hit",
         [](Board& t) {
             host::GameObject* holder = t.engine.CreateObject("Holder");
             t.popup->Parent()->SetParent(holder, false);
             holder->SetActive(false);
             // A raycast while the canvas is off, so that switching the holder on again has to
             // bring it back.
             t.HitName({0, 300});
             holder->SetActive(true);
         },
         {0, 300}, "Popup"},
        {"the second image of an object takes rays once the first is destroyed",
         [](Board& t) {
             t.label->AddComponent<host::Image>();
             t.HitName({0, 0});
             // GetComponent returns the first image, whose raycastTarget is off. The one added
             // above keeps the default, on, and is left to take the ray.
             t.engine.DestroyComponentNow(t.label->GetComponent<host::Image>());
         },
         {0, 0}, "Label"},
        {"a destroyed canvas is not hit",
         [](Board& t) {
             // The popup goes with its canvas, so t.popup must not be used after this.
             t.engine.Destroy(t.popup->Parent());
             t.engine.Frame(kFrame);
         },
         {0, 300}, "Back"},
        {"a moved button is hit where it now is",
         [](Board& t) { t.b->GetComponent<host::RectTransform>()->SetAnchoredPosition({0, -300}); },
         {0, -300}, "B"},
        {"a child is hit where its moved parent took it",
         [](Board& t) { t.a->GetComponent<host::RectTransform>()->SetAnchoredPosition({0, -300}); },
         {-80, -260}, "Badge"},
        {"a child grows with its scaled parent", [](Board& t) { t.a->SetLocalScale({2, 2, 1}); }, {-190, 110},
         "Badge"},
        {"an image moved while it let rays through is hit where it is once it takes them",
         [](Board& t) {
             // Two moves with a raycast after each, all while the label takes no rays. It is 50
             // high, so a position left over from -300 would reach down to -325 and miss the point
             // at -350.
             t.label->GetComponent<host::RectTransform>()->SetAnchoredPosition({0, -300});
             t.HitName({0, -300});
             t.label->GetComponent<host::RectTransform>()->SetAnchoredPosition({0, -350});
             t.HitName({0, -350});
             t.label->GetComponent<host::Image>()->raycastTarget = true;
         },
         {0, -350}, "Label"},
        {"a child is hit where its moved see-through parent took it",
         [](Board& t) {
             // The dot takes rays though its parent does not, so the label's move has to reach
             // children even when the label itself is never hit.
             t.Rect("Dot", t.label, {0, 0}, {10, 10});
             t.HitName({0, 0});
             t.label->GetComponent<host::RectTransform>()->SetAnchoredPosition({0, -300});
         },
         {0, -300}, "Dot"},
    };
    for (const Case& c : cases) {
        // A new board for each case, so that no change leaks into the next.
        Board t;
        t.HitName({0, 0});  // what a raycast gathers must follow the changes made after it
        if (c.change) c.change(t);
        EXPECT_EQ(t.HitName(c.point), c.expected) << c.what;
    }
    Board t;
    std::vector<host::GameObject*> all;
    // At (75, 0) the label and the faded square, which end at x = 50, play no part. The list runs
    // from front to back.
    t.events->RaycastAll(Screen(75, 0), all);
    std::vector<std::string> names;
    for (host::GameObject* o : all) names.push_back(o->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "Back"}));
}

TEST(EventSystem, CallbacksReachTheNearestHandlerAndClickNeedsTheSameObject) {
    Board t;
    t.engine.Frame(kFrame);
    EXPECT_TRUE(t.log.empty()) << "no hover before the pointer first moves or presses";
    t.Pointer({10, 0});
    EXPECT_EQ(t.log, (Log{"A.enter"}));
    EXPECT_TRUE(t.events->IsPointerOverUi());

    t.log.clear();
    t.Pointer({0, 0}, +1);
    EXPECT_EQ(t.log, (Log{"A.down1"}));
    // The raw input still reports the press; the GamePointer calls are the ones that leave out
    // what the UI has taken.
    EXPECT_TRUE(t.engine.GetInput().PointerDown());
    EXPECT_FALSE(t.events->GamePointerDown()) << "a press on a button is no game tap";
    EXPECT_EQ(t.events->Selected(), t.a);

    t.log.clear();
    // Hover follows the pointer from A to B, but the press stays with A until release. A hears the
    // up, and with the pointer no longer over it there is no click.
    t.Pointer({75, 0});  // dragged onto B while held
    EXPECT_FALSE(t.events->GamePointerHeld());
    t.Pointer({75, 0}, -1);
    EXPECT_EQ(t.log, (Log{"A.exit", "B.enter", "A.up"})) << "up to the pressed one, and no click";
    // The UI keeps the whole press, release included, even though it ended on another object.
    EXPECT_FALSE(t.events->GamePointerUp());

    t.log.clear();
    // Long enough to end the click run, so the next press on A counts as 1 again.
    t.Idle(0.5f);
    t.Pointer({-80, 40}, +1);  // the badge has no handler: its parent A hears it
    t.Pointer({-80, 40}, -1);
    EXPECT_EQ(t.log, (Log{"B.exit", "A.enter", "A.down1", "A.up", "A.click1"}));

    t.log.clear();
    t.Idle(0.5f);
    t.Pointer({0, -400}, +1);  // the backdrop handles nothing
    EXPECT_EQ(t.log, (Log{"A.exit"}));
    // Being over the UI and having a press taken by it are separate: the backdrop is hit, so this
    // is true, but without a handler the press goes on to the game.
    EXPECT_TRUE(t.events->IsPointerOverUi());
    EXPECT_TRUE(t.events->GamePointerDown()) << "a press on no handler reaches the game";
    EXPECT_FALSE(t.events->PressTakenByUi());
    EXPECT_EQ(t.events->Selected(), nullptr);
    t.Pointer({0, -400}, -1);
    EXPECT_TRUE(t.events->GamePointerUp());

    t.log.clear();
    // A still hears its callbacks; the flag changes just whether the game sees the press as well.
    t.recA->reachGame = true;
    t.Pointer({0, 0}, +1);
    EXPECT_EQ(t.log, (Log{"A.enter", "A.down1"}));
    EXPECT_TRUE(t.events->GamePointerDown()) << "feedback-only handlers pass the tap on";
    t.Pointer({0, 0}, -1);

    t.log.clear();
    // Not even an exit is logged, although the pointer was over A.
    t.a->SetActive(false);
    t.Pointer({0, 0});
    EXPECT_TRUE(t.log.empty()) << "an object switched off hears nothing more";
    EXPECT_EQ(t.HitName({0, 0}), "Back");
}

// The handler that hears the pointer follows handlers being added, switched off and on again,
// on the same object under a still pointer.
TEST(EventSystem, TheNearestHandlerFollowsHandlersAddedAndSwitched) {
    Board t;
    t.Pointer({-80, 40}, +1);  // the badge has no handler: its parent A hears it
    t.Pointer({-80, 40}, -1);
    // From here the badge is its own nearest handler, so the next frame logs A.exit and
    // Badge.enter before the press.
    Recorder* badge = t.Handler(t.badge);
    t.Pointer({-80, 40}, +1);
    t.Pointer({-80, 40}, -1);
    // The log shows A.enter with no Badge.exit, as a disabled handler is not called. A's press
    // counts as 1 again because the badge's press came between.
    badge->SetEnabled(false);
    t.Pointer({-80, 40}, +1);
    t.Pointer({-80, 40}, -1);
    badge->SetEnabled(true);
    // These frames feed no input, so the A.exit and Badge.enter at the end of the log come without
    // any pointer movement.
    t.Idle(0.2f);  // the still-pointer hover notices it
    EXPECT_EQ(t.log, (Log{"A.enter", "A.down1", "A.up", "A.click1", "A.exit", "Badge.enter", "Badge.down1",
                          "Badge.up", "Badge.click1", "A.enter", "A.down1", "A.up", "A.click1", "A.exit",
                          "Badge.enter"}));
}

// A press looks at what lies under the pointer after the hover handlers of its frame have run.
TEST(EventSystem, APressSeesWhatTheHoverHandlersOfItsFrameChanged) {
    Board t;
    t.recA->onEnter = [&t] { t.a->GetComponent<host::RectTransform>()->SetAnchoredPosition({0, -300}); };
    // The pointer arrives and presses in one frame. Entering A moves it 300 down with its
    // children, so the press finds the backdrop, which has no handler, and goes to the game.
    t.Pointer({0, 0}, +1);
    EXPECT_EQ(t.log, (Log{"A.enter"})) << "A moved away before the press";
    EXPECT_TRUE(t.events->GamePointerDown());
}

TEST(EventSystem, PressesInAQuickRunOnOneObjectCountUp) {
    struct Case {
        float gap;
        Log clicks;
    };
    // The two gaps lie on either side of the time limit for a run: presses 0.2 s apart count up,
    // presses 0.4 s apart start over.
    for (const Case& c : {Case{0.2f, {"A.click1", "A.click2", "A.click3"}}, Case{0.4f, {"A.click1", "A.click1", "A.click1"}}}) {
        Board t;
        for (int i = 0; i < 3; ++i) {
            t.Pointer({0, 0}, +1);
            t.Pointer({0, 0}, -1);
            // The press and release took a frame each, so they come off the gap: for 0.2 s, 10
            // idle frames and those 2 make 12 from press to press.
            t.Idle(c.gap - 2 * kFrame);
        }
        Log clicks;
        for (const std::string& s : t.log)
            if (s.find("click") != std::string::npos) clicks.push_back(s);
        EXPECT_EQ(clicks, c.clicks) << "presses " << c.gap << " s apart";
    }
    Board t;
    t.Pointer({0, 0}, +1);
    t.Pointer({0, 0}, -1);
    // x = 200 is on B and well past A's right edge at 100.
    t.Pointer({200, 0}, +1);
    t.Pointer({200, 0}, -1);
    EXPECT_EQ(t.log.back(), "B.click1") << "a quick press on another object starts a new run";
}

TEST(EventSystem, ArrowKeysMoveTheLastPressedObject) {
    Board t;
    t.Key(SDLK_LEFT);
    EXPECT_TRUE(t.log.empty()) << "nothing selected yet";
    // The press selects B, and the release leaves it selected for the arrow keys.
    t.Pointer({200, 0}, +1);
    t.Pointer({200, 0}, -1);
    t.log.clear();
    t.Key(SDLK_LEFT);
    t.Key(SDLK_UP);
    EXPECT_EQ(t.log, (Log{"B.move-left", "B.move-up"}));
    t.Pointer({0, -400}, +1);
    t.Pointer({0, -400}, -1);
    // Drops the B.exit logged when the pointer moved off, so the check below is about the key
    // alone.
    t.log.clear();
    t.Key(SDLK_RIGHT);
    EXPECT_TRUE(t.log.empty()) << "a press on no handler clears the selection";
}

TEST(EventSystem, ScriptedClickPressesTheCentreThroughTheSystem) {
    Board t;
    const std::string path = ::testing::TempDir() + "event_system_trace.jsonl";
    std::string error;
    // Opened before the clicks, since the end of the test reads them back from this file.
    ASSERT_TRUE(t.engine.GetTrace().Open(path, error)) << error;
    t.engine.Frame(kFrame);
    EXPECT_TRUE(host::ClickObject(t.engine, "A"));
    // There is no A.enter: a scripted click delivers down, up and click without hovering.
    EXPECT_EQ(t.log, (Log{"A.down1", "A.up", "A.click1"}));
    EXPECT_FALSE(t.engine.GetInput().PointerDown()) << "the game's input is left alone";

    t.log.clear();
    // The result tells whether the named object took the click. At the label's centre the ray
    // meets A, so A is clicked, its second in the run, and the call still answers false.
    EXPECT_FALSE(host::ClickObject(t.engine, "Label")) << "the label lets the press through to A";
    EXPECT_EQ(t.log, (Log{"A.down2", "A.up", "A.click2"}));
    EXPECT_FALSE(host::ClickObject(t.engine, "Nobody"));
    // An inactive object cannot be clicked. A's centre lies at the same spot, yet the trace check
    // below allows no third click.
    EXPECT_FALSE(host::ClickObject(t.engine, "Hidden"));
    t.engine.Frame(kFrame);
    // Closed before the file is read, so that all its lines are on disk.
    t.engine.GetTrace().Close();

    std::ifstream in(path);
    Log clicks;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"ev\":\"click\"") != std::string::npos) clicks.push_back(line.substr(line.find("\"ev\"")));
    EXPECT_EQ(clicks, (Log{R"("ev":"click","object":"A","count":1})", R"("ev":"click","object":"A","count":2})"}));
    std::remove(path.c_str());
}

}  // namespace
