#pragma once
// The level controller: holds the level score and its target, plays game mode 1 or 2, ends the
// level in failure or success, runs the mode-2 go-to-bed finale, restarts or moves on to the next
// level and reports level start and completion to analytics.

#include "host/Component.h"
#include "host/Refs.h"

namespace host {
class ParticleSystem;
}

namespace game {

class Character;

class GameManager : public host::Component {
public:
    static thread_local host::Ref<GameManager> instance;  // the controller of the current scene

    host::ObjectRef cam1;        // gameplay virtual camera; switched off at the end of go-to-bed
    host::ObjectRef cam2;        // bed virtual camera; switched on at the end of go-to-bed
    int totalScore = 0;          // target; the score is clamped to 0..totalScore
    float mode2SscoreAddSpeed = 0.0f;  // one mode-2 increment while the mouths touch
    bool isMode2 = false;
    host::Ref<host::ParticleSystem> heartInBedParticle;  // its object is switched on over the bed
    host::Ref<Character> man;
    host::Ref<Character> women;
    host::ObjectRef characterArea;  // parent of the couple, tilted at the end of go-to-bed
    host::ObjectRef treckArea;      // the item track, switched off when go-to-bed starts
    host::ObjectRef bed;            // hidden from the first frame in mode 2, popped by go-to-bed

    static GameManager* Instance() { return instance.Get(); }

    float Score() const { return score_; }
    // Clamps to 0..totalScore; landing on 0 in mode 1 fails the level.
    void SetScore(float v);
    bool IsFailed() const { return isFailed_; }
    // True (once): spawner off, game page out, failure page in, both characters "FailedAni".
    void SetIsFailed(bool value);
    bool IsSuccess() const { return isSuccess_; }
    // True (once): spawner off, game page out, success page in, both characters "SuccessAni".
    void SetIsSuccess(bool value);
    bool IsGoToBed() const { return isGoToBed_; }
    // True (once): the go-to-bed sequence (success page at 1.8 s, tilt done at 3.8 s).
    void SetIsGoToBed(bool value);

    // Reloads the active scene; the level counter stays.
    void ReStartGame();
    // Reports the stored "Level" n as completed, stores n + 1, loads scene (n + 1) mod 2.
    void NextGame();
    // The social SDK's initialisation callback.
    void InitCallback();
    // The social SDK's hide callback: time stops while hidden (and while the game is paused).
    void OnHideStage(bool isGameShown);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    // The level end shared by failure and success.
    void EndLevel(bool failed);
    void TraceFlag(const char* name) const;
    // "game_state_changed" on the event bus, with `state` and `level` (the scene's name).
    void PublishState(const char* state) const;
    void TraceBed(const char* step) const;
    void StartSocialSdk();
    void ReportLevelStart();
    void ReportLevelComplete(int completedBefore);

    float score_ = 0.0f;
    bool isGoToBed_ = false;
    bool isSuccess_ = false;
    bool isFailed_ = false;
    host::Vec3 oriBedScale_{1.0f};
};

}  // namespace game
