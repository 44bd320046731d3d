/*
 * Runs one level from its first frame to the scene change. Scores come in through SetScore, which
 * in mode 1 turns a zero into failure; failure and success both end in EndLevel, while go-to-bed
 * runs its own chain of tweens. One-way flags keep each ending from running twice. Callbacks that
 * may outlive the controller hold a host::Ref and check it before use.
 */
#include "game/GameManager.h"

#include <climits>
#include <cmath>

#include <string>

#include "game/BornItemManager.h"
#include "game/Character.h"
#include "game/GameInput.h"
#include "game/LevelFeedback.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Prefs.h"
#include "host/Trace.h"
#include "host/TweenShortcuts.h"
#include "host/anim/Animator.h"
#include "host/particles/ParticleSystem.h"
#include "host/platform/Sdks.h"
#include "ui/GamePause.h"
#include "ui/UIGame.h"
#include "ui/UIPage.h"
#include "util/EventBus.h"
#include "util/Events.h"

namespace game {

thread_local host::Ref<GameManager> GameManager::instance;

void GameManager::OnCreate() {
    // Set first, so Instance() already answers during the calls below. Both calls are repeated by
    // each new controller: PublishPointerEvents then changes nothing, and StartSocialSdk skips
    // Init once the SDK is initialised.
    instance = this;
    PublishPointerEvents(GetEngine());
    StartSocialSdk();
}

void GameManager::PublishState(const char* state) const {
    util::EventBus::Of(GetEngine()).Publish(util::Events::GAME_STATE_CHANGED,
                                            {{"state", state}, {"level", GetEngine().ActiveSceneName()}});
}

void GameManager::OnDestroy() {
    // Clears the handle only while it still names this controller, so one that registered later
    // stays reachable.
    if (instance.Get() == this) instance = {};
}

void GameManager::OnFirstFrame() {
    if (isMode2) {
        if (host::GameObject* b = bed.Get()) {
            // Saved before the bed is zeroed, because the finale needs this scale to grow it back.
            oriBedScale_ = b->LocalScale();
            b->SetLocalScale(host::Vec3(0.0f));
        }
    } else {
        // Clamped like any other score: totalScore 10 starts at 10, and totalScore 0 lands on 0
        // and fails the level at once. Mode 2 keeps the initial 0, which is no failure there.
        SetScore(12.0f);
    }
    ReportLevelStart();
    PublishState("start");
}

void GameManager::SetScore(float v) {
    // NaN would slip past both clamps and the failure test, leaving a level that never ends.
    if (!std::isfinite(v)) return;
    const float before = score_;
    score_ = v;
    // With totalScore 100, 130 becomes 100 and -5 becomes 0. v is corrected along with score_
    // because the failure test below reads v. Reaching totalScore only caps the score; success is
    // not declared here.
    if (v <= 0.0f) {
        score_ = v = 0.0f;
    } else if (v >= static_cast<float>(totalScore)) {
        score_ = v = static_cast<float>(totalScore);
    }
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled() && score_ != before) trace.Event("score").Field("value", score_);
    if (!isMode2 && v == 0.0f) SetIsFailed(true);
}

void GameManager::TraceFlag(const char* name) const {
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled()) trace.Event("flag").Field("name", name);
}

// The flag latches: once true, a later false cannot clear it and EndLevel does not run again from
// here. It is set before EndLevel, so a call that comes back in during the level end is stopped
// too.
void GameManager::SetIsFailed(bool value) {
    if (isFailed_) return;
    isFailed_ = value;
    if (!value) return;
    TraceFlag("IsFailed");
    EndLevel(true);
}

void GameManager::SetIsSuccess(bool value) {
    if (isSuccess_) return;
    isSuccess_ = value;
    if (!value) return;
    TraceFlag("IsSuccess");
    EndLevel(false);
}

void GameManager::EndLevel(bool failed) {
    PublishState(failed ? "failed" : "success");
    // The spawner stops before OnLevelEnd sweeps the track: the sweep runs once and would miss
    // objects born later.
    if (auto* spawner = GetComponent<BornItemManager>()) spawner->SetEnabled(false);
    if (LevelFeedback* feedback = LevelFeedback::Instance()) feedback->OnLevelEnd();
    if (ui::UIGame* root = ui::UIGame::Instance()) {
        if (ui::UIPage* page = root->pageGame.Get()) page->Out();
        if (ui::UIPage* page = (failed ? root->pageFailed : root->pageSucceeded).Get()) page->In();
    }
    if (Character* m = man.Get()) m->Mode1IsFailed(failed);
    if (Character* w = women.Get()) w->Mode1IsFailed(failed);
}

void GameManager::TraceBed(const char* step) const {
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled()) trace.Event("goToBed").Field("step", step);
}

void GameManager::SetIsGoToBed(bool value) {
    if (isGoToBed_) return;
    isGoToBed_ = value;
    if (!value) return;
    TraceFlag("IsGoToBed");
    TraceBed("start");
    PublishState("success");
    if (LevelFeedback* feedback = LevelFeedback::Instance()) feedback->OnLevelEnd();
    if (Character* m = man.Get()) m->GoToBed();
    if (Character* w = women.Get()) w->GoToBed();
    if (host::GameObject* track = treckArea.Get()) track->SetActive(false);
    for (Character* c : {man.Get(), women.Get()})
        if (c)
            if (host::Animator* a = c->ani.Get()) a->Play("KissInBed", 2);

    // The rest hangs on the bed's tweens: without a bed the cameras and pages stay as they are.
    host::GameObject* b = bed.Get();
    if (!b) return;
    host::Tweener& tweens = GetEngine().Tweens();
    // The callbacks hold this handle rather than `this`, since the controller may be gone when a
    // tween ends; the bed is fetched anew for the same reason.
    const host::Ref<GameManager> self(this);
    // A bed authored at scale 2 grows from 0 to 3, then settles at 2. Each stage starts in the
    // completion callback of the one before, which fixes their order.
    host::ScaleTo(tweens, *b, oriBedScale_ * 1.5f, 1.0f).OnComplete([self] {
        GameManager* gm = self.Get();
        if (!gm) return;
        gm->TraceBed("bedGrown");
        if (host::ParticleSystem* hearts = gm->heartInBedParticle.Get()) hearts->Object().SetActive(true);
        host::GameObject* settled = gm->bed.Get();
        if (!settled) return;
        host::ScaleTo(gm->GetEngine().Tweens(), *settled, gm->oriBedScale_, 0.8f).OnComplete([self] {
            GameManager* g = self.Get();
            if (!g) return;
            g->TraceBed("bedSettled");
            // cam2 goes on before cam1 goes off, so the switch has no moment with both off.
            if (host::GameObject* c2 = g->cam2.Get()) c2->SetActive(true);
            if (host::GameObject* c1 = g->cam1.Get()) c1->SetActive(false);
            if (ui::UIGame* root = ui::UIGame::Instance()) {
                if (ui::UIPage* page = root->pageGame.Get()) page->Out();
                if (ui::UIPage* page = root->pageSucceeded.Get()) page->In();
            }
            host::GameObject* area = g->characterArea.Get();
            if (!area) return;
            host::LocalRotateTo(g->GetEngine().Tweens(), *area, host::Vec3(80.0f, 0.0f, 0.0f), 2.0f)
                .OnComplete([self] {
                    if (GameManager* done = self.Get()) done->TraceBed("tilted");
                });
        });
    });
}

void GameManager::ReStartGame() {
    host::Engine& engine = GetEngine();
    engine.LoadScene(engine.ActiveSceneIndex());
}

// With 4 stored, reports "4", stores 5 and loads scene 1; with 5 stored, reports "5", stores 6 and
// loads scene 0. The report and the scene choice both use the count from before the increment.
void GameManager::NextGame() {
    host::Engine& engine = GetEngine();
    const int n = engine.GetPrefs().GetInt("Level", 0);
    ReportLevelComplete(n);
    // The counter saturates: a stored maximum stays there rather than wrapping negative.
    engine.GetPrefs().SetInt("Level", n < INT_MAX ? n + 1 : n);
    // Levels alternate between build indices 0 and 1, scene (n + 1) mod 2; a negative stored
    // count (a hand-edited store) still lands on one of them.
    engine.LoadScene(n % 2 == 0 ? 1 : 0);
}

void GameManager::StartSocialSdk() {
    host::SocialSdk& social = host::Sdks(GetEngine()).Social();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // The SDK may answer after this scene is gone: the callbacks hold a handle.
    const host::Ref<GameManager> self(this);
    social.Init(
        [self] {
            if (GameManager* gm = self.Get()) gm->InitCallback();
        },
        [self](bool isGameShown) {
            if (GameManager* gm = self.Get()) gm->OnHideStage(isGameShown);
        });
}

void GameManager::InitCallback() {
    // The callback carries no result, so the SDK's own state tells success from failure.
    host::SocialSdk& social = host::Sdks(GetEngine()).Social();
    if (social.IsInitialized()) social.ActivateApp();
    else host::LogLine("social SDK failed to initialise");
}

void GameManager::ReportLevelStart() {
    host::AnalyticsSdk& analytics = host::Sdks(GetEngine()).Analytics();
    analytics.Initialize();
    analytics.ProgressionEvent(host::ProgressionStatus::Start, GetEngine().ActiveSceneName());
}

void GameManager::ReportLevelComplete(int completedBefore) {
    host::Sdks(GetEngine()).Analytics().ProgressionEvent(host::ProgressionStatus::Complete,
                                                          std::to_string(completedBefore));
}

// Hiding stops time together with the pause and start pages: showing the game again does not
// resume a game the player paused.
void GameManager::OnHideStage(bool isGameShown) { ui::GamePause::Of(GetEngine()).SetHidden(!isGameShown); }

}  // namespace game
