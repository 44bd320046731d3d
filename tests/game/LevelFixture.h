#pragma once
// A small level built in code: level controller with spawner, the couple with mouths, the three
// pages, the UI root and the score bar. Unit tests drive it frame by frame.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "game/BornItemManager.h"
#include "game/Character.h"
#include "game/Character_Man.h"
#include "game/Character_Women.h"
#include "game/GameManager.h"
#include "game/ItemKinds.h"
#include "game/ItemMove.h"
#include "game/Mouth.h"
#include "game/MouthTrigger.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Trace.h"
#include "host/canvas/Image.h"
#include "host/physics/Collider.h"
#include "tween/TweenScale.h"
#include "ui/UIGame.h"
#include "ui/UIManager.h"
#include "ui/UIPage.h"
#include "ui/UIScore.h"

namespace gametest {

constexpr float kFrame = 1.0f / 60.0f;

// Every engine of these tests writes its trace to a temporary file that the test can read back.
class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        host::SetLogQuiet(true);
        host::EngineConfig config;
        config.assetsRoot = SMOOCH_ASSETS_DIR;
        engine = std::make_unique<host::Engine>(config);
        tracePath = (std::filesystem::temp_directory_path() /
                     ("smooch-game-" + std::to_string(getpid()) + "-" +
                      std::to_string(reinterpret_cast<uintptr_t>(this)) + ".jsonl"))
                        .string();
        std::string error;
        ASSERT_TRUE(engine->GetTrace().Open(tracePath, error)) << error;
        // Pointer changes apply in the next frame's input phase, as the platform's would.
        engine->AddHook(host::FramePhase::Input, [this] {
            host::Input& input = engine->GetInput();
            for (bool down : pointerQueue) {
                if (down) input.PressPointer({360.0f, 640.0f});
                else input.ReleasePointer({360.0f, 640.0f});
            }
            pointerQueue.clear();
        });
    }
    // The pointer goes down (true) or up (false) at the start of the next frame.
    void Press() { pointerQueue.push_back(true); }
    void Release() { pointerQueue.push_back(false); }
    void TearDown() override {
        engine.reset();
        std::remove(tracePath.c_str());
    }

    // The trace lines written so far (complete frames only).
    std::string TraceText() const {
        std::ifstream in(tracePath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Occurrences of `needle` in the trace.
    int TraceCount(const std::string& needle) const {
        const std::string text = TraceText();
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }

    // Builds the level; nothing has ticked yet.
    void Build(bool mode2, int totalScore) {
        host::Engine& e = *engine;
        host::GameObject* ui = e.CreateObject("UI");
        root = ui->AddComponent<ui::UIGame>();
        pageGame = AddPage(ui, "PageGame");
        pageFailed = AddPage(ui, "PageFailed");
        pageSucceeded = AddPage(ui, "PageSucceeded");
        root->pageGame = pageGame;
        root->pageFailed = pageFailed;
        root->pageSucceeded = pageSucceeded;
        host::GameObject* barObject = e.CreateObject("ScoreBar", ui);
        bar = barObject->AddComponent<host::Image>();
        score = barObject->AddComponent<ui::UIScore>();
        score->scoreBar = bar;
        manager = ui->AddComponent<ui::UIManager>();
        manager->uiSocre = score;

        host::GameObject* controller = e.CreateObject("GameManager");
        gm = controller->AddComponent<game::GameManager>();
        spawner = controller->AddComponent<game::BornItemManager>();
        spawner->bornTime = 1000.0f;  // tests spawn by hand unless they say otherwise
        gm->isMode2 = mode2;
        gm->totalScore = totalScore;
        gm->mode2SscoreAddSpeed = 0.1f;

        area = e.CreateObject("CharacterArea");
        track = e.CreateObject("Track");
        bedObject = e.CreateObject("Bed");
        bedObject->SetLocalScale(host::Vec3(2.0f));
        man = AddCharacter<game::Character_Man>("Man", -1.0f);
        women = AddCharacter<game::Character_Women>("Women", 1.0f);
        gm->man = man;
        gm->women = women;
        gm->characterArea = area;
        gm->treckArea = track;
        gm->bed = bedObject;
    }

    ui::UIPage* AddPage(host::GameObject* parent, const std::string& name) {
        return engine->CreateObject(name, parent)->AddComponent<ui::UIPage>();
    }

    template <typename Sex>
    Sex* AddCharacter(const std::string& name, float x) {
        host::Engine& e = *engine;
        host::GameObject* object = e.CreateObject(name, area);
        object->SetLocalPosition({x, 0.0f, 0.0f});
        Sex* c = object->template AddComponent<Sex>();
        c->emojiList = {name + "-kiss", name + "-item"};
        host::GameObject* emoji = e.CreateObject("Emoji", object);
        c->emojiImg = emoji->AddComponent<host::Image>();
        auto* emojiScale = emoji->AddComponent<tween::TweenScale>();
        emojiScale->valueIn = host::Vec3(1.0f);
        emojiScale->timeIn = emojiScale->timeOut = 0.2f;
        host::GameObject* mouthObject = e.CreateObject("Mouth", object);
        mouthObject->SetLocalPosition({x > 0 ? -0.5f : 0.5f, 1.5f, 0.0f});
        auto* mouth = mouthObject->AddComponent<game::Mouth>();
        auto* box = mouthObject->AddComponent<host::BoxCollider>();
        box->isTrigger = true;
        box->size = host::Vec3(0.2f);
        mouth->mouthTrigger = box;
        mouthObject->AddComponent<game::MouthTrigger>();
        c->mouth = mouth;
        c->particleMouthArea = mouthObject;
        c->particleKissArea = mouthObject;
        return c;
    }

    // An item of kind T worth `points`, far from everything, with a sphere volume and a mover.
    template <typename T>
    T* AddItem(int points, host::Vec3 at = {0.0f, 50.0f, 0.0f}, const std::string& name = "Item") {
        host::GameObject* object = engine->CreateObject(name);
        object->SetPosition(at);
        object->SetLocalScale(host::Vec3(0.5f));
        T* item = object->template AddComponent<T>();
        item->score = points;
        object->AddComponent<host::SphereCollider>()->radius = 0.5f;
        object->AddComponent<game::ItemMove>();
        return item;
    }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    // Runs frames until `seconds` of real time have passed since the first Frame.
    void RunUntil(double seconds, float dt = kFrame) {
        while (engine->GetTime().unscaledTime + 1e-6 < seconds) engine->Frame(dt);
    }

    std::unique_ptr<host::Engine> engine;
    std::string tracePath;
    std::vector<bool> pointerQueue;
    ui::UIGame* root = nullptr;
    ui::UIPage* pageGame = nullptr;
    ui::UIPage* pageFailed = nullptr;
    ui::UIPage* pageSucceeded = nullptr;
    ui::UIManager* manager = nullptr;
    ui::UIScore* score = nullptr;
    host::Image* bar = nullptr;
    game::GameManager* gm = nullptr;
    game::BornItemManager* spawner = nullptr;
    game::Character_Man* man = nullptr;
    game::Character_Women* women = nullptr;
    host::GameObject* area = nullptr;
    host::GameObject* track = nullptr;
    host::GameObject* bedObject = nullptr;
};

}  // namespace gametest
