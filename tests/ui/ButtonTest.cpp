// Buttons and click feedback played on a small canvas through the UI event system, checked through
// the trace: press order (haptic, sound, PointerDown), double clicks, the alternate key, the switch
// and its start value, and the click circle's placement.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/Register.h"
#include "host/AssetDatabase.h"
#include "host/DesignerEvent.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Trace.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/CanvasTypes.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/ui/EventSystem.h"
#include "tween/Register.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenScale.h"
#include "ui/ButtonTypes.h"
#include "ui/UIButton.h"
#include "ui/UIButtonSwitch.h"
#include "ui/UIClickCircle.h"
#include "ui/UIClickCircleArea.h"
#include "util/HapticManager.h"
#include "util/Register.h"

namespace {

// Every engine step has this length, so times in the tests turn into frame counts: 0.2 s is 12
// frames and 0.5 s is 30.
constexpr float kFrame = 1.0f / 60.0f;
using Lines = std::vector<std::string>;

// Designer events of the buttons under test report here; each report is a trace line too, so it
// lands in order among the haptic and sound lines.
class Probe : public host::Component {
public:
    // The event name and the field name must match what Stage::Traced() looks for, or the reports
    // drop out of the compared lines.
    void Note(const std::string& what) {
        host::Trace& trace = GetEngine().GetTrace();
        if (trace.Enabled()) trace.Event("probe").Field("what", what);
    }
};

// Designer events find their operation by name, so the probe's Note has to be registered under the
// same name that Stage::Report puts in its handlers.
void RegisterAll() {
    host::TypeRegistry& registry = host::TypeRegistry::Global();
    host::RegisterCanvasTypes(registry);
    tween::RegisterTweenTypes(registry);
    audio::RegisterAudioTypes(registry);
    util::RegisterUtilTypes(registry);
    ui::RegisterButtonTypes(registry);
    registry.Add<Probe>("ButtonTestProbe").Op("Note", &Probe::Note);
}

// The assets root lets a test load real data by relative path, such as the click sound's
// definition.
host::EngineConfig Config() {
    host::EngineConfig config;
    config.assetsRoot = SMOOCH_ASSETS_DIR;
    return config;
}

// A 720x1280 canvas, an engine fed from an input hook, a trace of the run, and a probe.
struct Stage {
    Stage() : engine(Config()) {
        // A static local is set up once per process, so the registry is filled by the first Stage
        // and left alone by the later ones.
        static const bool registered = (RegisterAll(), true);
        (void)registered;
        host::SetLogQuiet(true);
        // The object's address goes into the file name, so stages that exist at the same time
        // write to different files.
        tracePath = ::testing::TempDir() + "button_test_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".jsonl";
        std::string error;
        EXPECT_TRUE(engine.GetTrace().Open(tracePath, error)) << error;
        // Runs the pending action inside the frame's input phase, as real input would arrive. The
        // hook keeps a pointer to this Stage, so a Stage must stay where it was built and not be
        // copied or moved.
        engine.AddHook(host::FramePhase::Input, [this] {
            if (feed) feed();
        });
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<host::Canvas>();
        canvas->AddComponent<host::RectTransform>();
        probe = engine.CreateObject("Probe")->AddComponent<Probe>();
    }
    ~Stage() { std::remove(tracePath.c_str()); }

    // The handler stores the ids of the probe and its object, and passes the text as the argument
    // of Note. It needs the probe, so it can be called only once the constructor has created it.
    host::DesignerEvent Report(const std::string& what) const {
        host::DesignerEvent e;
        e.AddHandler({probe->Object().Id(), probe->Id(), "Note", what});
        return e;
    }
    // A rectangle on the canvas; its components are added inside one hook batch by `fill`.
    host::GameObject* Rect(const char* name, host::GameObject* parent, host::Vec2 size, const std::function<void(host::GameObject&)>& fill) {
        host::GameObject* o = engine.CreateObject(name, parent ? parent : canvas);
        {
            // Creation hooks wait until the batch ends with this block, so whatever fill sets is
            // in place when they run, and they have run by the time the object is returned.
            host::Engine::HookBatch batch(engine);
            o->AddComponent<host::RectTransform>()->sizeDelta = size;
            o->AddComponent<host::Image>();
            if (fill) fill(*o);
        }
        return o;
    }
    // Wires all four pointer events to the probe before the button's creation hooks run. Tests
    // that don't care about some of them clear those events or filter the lines.
    template <typename B>
    B* Button(const char* name) {
        B* button = nullptr;
        Rect(name, nullptr, {200, 100}, [&](host::GameObject& o) {
            button = o.AddComponent<B>();
            button->PointerDown = Report("down");
            button->PointerUp = Report("up");
            button->PointerClick = Report("click");
            button->PointerClickDouble = Report("double");
        });
        return button;
    }

    // The action is cleared after the step, so it runs in exactly one frame. Later frames without
    // an action leave the input as it was, which keeps a pressed key held.
    void Frame(std::function<void()> action = nullptr) {
        feed = std::move(action);
        engine.Frame(kFrame);
        feed = nullptr;
    }
    void Press(host::Vec2 screen) {
        Frame([this, screen] { engine.GetInput().PressPointer(screen); });
    }
    void Release(host::Vec2 screen) {
        Frame([this, screen] { engine.GetInput().ReleasePointer(screen); });
    }
    // Takes two frames, one for the press and one for the release. The default point is the middle
    // of the 720x1280 canvas, where Button() places its buttons.
    void Tap(host::Vec2 screen = {360, 640}) {
        Press(screen);
        Release(screen);
    }
    void Idle(float seconds) {
        // The small slack absorbs the rounding error of adding up frame times; without it 0.5 s
        // could take 31 frames instead of 30.
        for (float t = 0; t + 1e-4f < seconds; t += kFrame) Frame();
    }

    // The trace since the last call as "ev detail" lines, for the events these tests look at.
    Lines Traced() {
        // Closing the trace completes the file, so that it can be read back from the start.
        engine.GetTrace().Close();
        Lines out;
        {
            std::ifstream in(tracePath);
            for (std::string line; std::getline(in, line);) {
                const nlohmann::json j = nlohmann::json::parse(line);
                const std::string ev = j.at("ev");
                // Probe reports appear as their bare text, while the other kinds carry a prefix.
                // Log lines are kept too, so an unexpected message breaks an exact comparison;
                // other events are dropped.
                if (ev == "probe") out.push_back(j.at("what").get<std::string>());
                else if (ev == "haptic") out.push_back("haptic " + j.at("kind").get<std::string>());
                else if (ev == "sound") out.push_back("sound " + j.at("name").get<std::string>());
                else if (ev == "log") out.push_back("log " + j.at("text").get<std::string>());
            }
        }
        std::string error;
        // Opening the same path again starts an empty trace, which is why each call returns only
        // what happened after the one before.
        EXPECT_TRUE(engine.GetTrace().Open(tracePath, error)) << error;
        return out;
    }

    host::Engine engine;
    std::string tracePath;
    std::function<void()> feed;
    // The engine owns these objects; the pointers are only for access and are valid as long as the
    // engine keeps them.
    host::GameObject* canvas = nullptr;
    Probe* probe = nullptr;
};

// The press gives haptic, sound and PointerDown in that order within one frame, and the release in
// the next frame gives PointerUp and then PointerClick.
TEST(UIButton, PressPlaysHapticThenSoundThenPointerDown) {
    Stage s;
    ui::UIButton* button = s.Button<ui::UIButton>("Play");
    std::string error;
    // The cast gives null both when loading fails and when the asset is of another type, so the
    // assertion after it covers both cases.
    auto loaded = std::dynamic_pointer_cast<audio::AudioData>(s.engine.Assets().LoadAsset("data/audio/click.json", error));
    ASSERT_TRUE(loaded) << error;
    // A definition made in code with the game's click clips.
    auto click = std::make_shared<audio::AudioData>();
    click->clips = loaded->clips;
    click->SetAssetPath("data/audio/click.json");
    button->audioClick = click;
    button->hapticType = util::HapticKind::LightImpact;
    s.Frame();
    s.Tap();
    EXPECT_EQ(s.Traced(), (Lines{"haptic light impact", "sound click", "down", "up", "click"}));

    util::HapticManager::Instance()->SetEnabled(false);
    // Half a second is beyond the double-click window, so the second tap counts as a new single
    // click and no "double" line appears.
    s.Idle(0.5f);
    s.Tap();
    EXPECT_EQ(s.Traced(), (Lines{"sound click", "down", "up", "click"})) << "a switched-off service only drops the haptic";
}

// The double-click window lies between the two gaps tried here. At 0.2 s the second click also
// fires the double event, but the third doesn't, so a double click ends the run and the count
// starts again.
TEST(UIButton, SecondClickOfAQuickRunAlsoFiresDouble) {
    struct Case {
        float gap;
        Lines clicks;
    };
    for (const Case& c : {Case{0.2f, {"click", "click", "double", "click"}}, Case{0.4f, {"click", "click", "click"}}}) {
        Stage s;
        s.Button<ui::UIButton>("Play");
        s.Frame();
        for (int i = 0; i < 3; ++i) {
            s.Tap();
            // A tap already takes two frames, so they are taken off the wait to make the clicks
            // exactly the gap apart.
            s.Idle(c.gap - 2 * kFrame);
        }
        Lines clicks;
        for (const std::string& l : s.Traced())
            if (l == "click" || l == "double") clicks.push_back(l);
        EXPECT_EQ(clicks, c.clicks) << "clicks " << c.gap << " s apart";
    }
}

// A held key must act once, however many frames it stays down. The key plays the press and the
// release, but PointerClick belongs to the pointer alone.
TEST(UIButton, AltKeyHeldForFramesPressesOnceReleasesOnceAndNeverClicks) {
    Stage s;
    ui::UIButton* button = s.Button<ui::UIButton>("Play");
    button->altKey = "Space";
    ui::UIButtonSwitch* toggle = s.Button<ui::UIButtonSwitch>("Sound");
    toggle->altKey = "Left Shift";
    toggle->On = s.Report("on");
    toggle->Off = s.Report("off");
    host::Input& input = s.engine.GetInput();
    // Both buttons are on the canvas, but the lines expected below are those of the first one
    // alone, so Space must not reach the switch.
    s.Frame([&] { input.PressKey(SDLK_SPACE); });
    for (int i = 0; i < 5; ++i) s.Frame();
    s.Frame([&] { input.ReleaseKey(SDLK_SPACE); });
    s.Frame();
    // A button without a haptic type set still writes a haptic line, of kind "none". No sound line
    // appears, because no click sound was assigned.
    EXPECT_EQ(s.Traced(), (Lines{"haptic none", "down", "up"}));

    s.Frame([&] { input.PressKey(SDLK_LSHIFT); });
    s.Frame([&] { input.ReleaseKey(SDLK_LSHIFT); });
    EXPECT_EQ(s.Traced(), (Lines{"haptic none", "down", "on", "up"})) << "a key press toggles a switch too";
}

// The switch flips on the press, after PointerDown has reported. PointerUp and PointerClick are
// cleared to keep the expected lines short, and the pauses keep double clicks from adding lines.
TEST(UIButtonSwitch, PressesToggleOnOffOnAfterPointerDown) {
    Stage s;
    auto* toggle = s.Button<ui::UIButtonSwitch>("Sound");
    toggle->PointerUp = {};
    toggle->PointerClick = {};
    toggle->On = s.Report("on");
    toggle->Off = s.Report("off");
    s.Frame();
    for (int i = 0; i < 3; ++i) {
        s.Tap();
        s.Idle(0.5f);
    }
    Lines got;
    // rfind with position 0 only matches at the start of the line, so this drops every line that
    // begins with "haptic".
    for (const std::string& l : s.Traced())
        if (l.rfind("haptic", 0) != 0) got.push_back(l);
    EXPECT_EQ(got, (Lines{"down", "on", "down", "off", "down", "on"}));
    EXPECT_TRUE(toggle->State());

    // Setting the state acts every time, and Off reads the state after On's handlers ran.
    toggle->SetState(true);
    toggle->On.AddHandler({toggle->Object().Id(), toggle->Id(), "SetState", false});
    // On reports first, then its new handler sets the state to false, and that inner call reports
    // "off". Back in the outer call the state now reads false, so Off is reported a second time.
    toggle->SetState(true);
    EXPECT_EQ(s.Traced(), (Lines{"on", "on", "off", "off"}));
}

TEST(UIButtonSwitch, StartValueAppliesOnEnableAndOnTheFirstFrame) {
    Stage s;
    ui::UIButtonSwitch* toggle = nullptr;
    host::GameObject* o = s.Rect("Sound", nullptr, {100, 100}, [&](host::GameObject& obj) {
        // Switched off before the component is added, so enabling doesn't happen during creation
        // but at the explicit SetActive(true) below.
        obj.SetActive(false);
        toggle = obj.AddComponent<ui::UIButtonSwitch>();
        toggle->On = s.Report("on");
        toggle->Off = s.Report("off");
        toggle->StartValue = [] { return true; };
    });
    o->SetActive(true);
    s.Frame();
    // One "on" comes from enabling and one from the first frame; the start value is applied at
    // both points.
    EXPECT_EQ(s.Traced(), (Lines{"on", "on"}));
    toggle->SetState(false);
    o->SetActive(false);
    o->SetActive(true);
    // The "off" is the direct SetState call. No frame runs in between, so the single "on" comes
    // from enabling alone.
    EXPECT_EQ(s.Traced(), (Lines{"off", "on"})) << "enabling again re-reads the start value";

    toggle->StartValue = nullptr;
    toggle->SetState(false);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(s.Traced(), (Lines{"off"})) << "no start value: nothing happens";
    EXPECT_FALSE(toggle->State());
}

TEST(UIClickCircleArea, PressPutsTheCircleThereAndRestartsItsTransitions) {
    Stage s;
    ui::UIClickCircleArea* area = nullptr;
    host::GameObject* areaObject = s.Rect("Area", nullptr, {720, 1280}, [&](host::GameObject& o) {
        area = o.AddComponent<ui::UIClickCircleArea>();
    });
    tween::TweenScale* scale = nullptr;
    tween::TweenAlpha* alpha = nullptr;
    ui::UIClickCircle* circle = nullptr;
    s.Rect("Circle", areaObject, {80, 80}, [&](host::GameObject& o) {
        // The circle is a child lying over the area. As a raycast target it could take the press
        // in the area's place.
        o.GetComponent<host::Image>()->raycastTarget = false;
        alpha = o.AddComponent<tween::TweenAlpha>();
        alpha->timeIn = 0.5f;
        scale = o.AddComponent<tween::TweenScale>();
        scale->valueIn = {1, 1, 1};
        scale->timeIn = 0.5f;
        circle = o.AddComponent<ui::UIClickCircle>();
        circle->tweenAlpha = alpha;
        circle->tweenScale = scale;
        // The area was created first, with its own hooks already run, so it gets its circle only
        // now; it must be set before the first press.
        area->clickCircle = circle;
    });
    s.Frame();
    s.Press({710, 10});  // near the top right corner
    const host::Vec3 at = circle->Object().LocalPosition();
    // Screen points count from the top left with y downwards, local ones from the centre with y
    // upwards: 710 - 360 = 350 and 640 - 10 = 630.
    EXPECT_NEAR(at.x, 350.0f, 1e-3f);
    EXPECT_NEAR(at.y, 630.0f, 1e-3f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_TRUE(s.engine.Service<host::EventSystem>().GamePointerDown()) << "feedback does not eat the tap";
    s.Release({710, 10});
    // Stops partway through the 0.5 s transitions, so that the next press has something to
    // interrupt.
    s.Idle(0.2f);
    const float grown = circle->Object().LocalScale().x;
    EXPECT_GT(grown, 0.3f);
    EXPECT_GT(circle->Object().GetComponent<host::Image>()->color.a, 0.3f);

    s.Press({10, 1270});
    EXPECT_NEAR(circle->Object().LocalPosition().x, -350.0f, 1e-3f);
    EXPECT_NEAR(circle->Object().LocalPosition().y, -630.0f, 1e-3f);
    // Carrying on from the earlier progress would give a scale above the old one, so a value below
    // half of it shows a restart from the beginning.
    EXPECT_LT(circle->Object().LocalScale().x, grown * 0.5f) << "the scale starts over";
    EXPECT_LT(circle->Object().GetComponent<host::Image>()->color.a, 0.3f) << "the fade starts over";
    EXPECT_EQ(s.Traced(), (Lines{"haptic selection", "haptic selection"}));

    // A rectangle flattened to a line has no point under the pointer: the circle goes to the origin.
    areaObject->SetLocalScale({0, 1, 1});
    host::PointerEvent event;
    event.position = {500, 500};
    // Calls the handler directly, so the result doesn't depend on the event system hitting a
    // rectangle without width.
    area->OnPointerDown(event);
    EXPECT_EQ(circle->Object().LocalPosition(), host::Vec3(0.0f));
}

}  // namespace
