#pragma once
// What the screen tells the player about the level: the level-start tip and level number, a
// points marker at the mouth on every catch (a loss marker for bad catches and empty kisses),
// short notifications ("Perfect!" on a run of good catches, "Ouch!" on a bad one), the wanted
// kinds at start, the hint that leaves after the first kiss, and a tidy stage when the level
// ends (objects on the track pop away, emoji go). Scene singleton on the level controller's object.

#include <string>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/Refs.h"

namespace host {
class Text;
}
namespace tween {
class TweenAlpha;
}

namespace game {

class LevelFeedback : public host::Component {
public:
    static thread_local host::Ref<LevelFeedback> instance;

    host::Ref<host::Text> levelLabel;      // the HUD's level number; may be empty
    host::Ref<tween::TweenAlpha> hint;     // faded out after the first kiss; may be empty
    host::Ref<tween::TweenAlpha> wanted;   // the wanted kinds on the game page; may be empty
    float wantedSeconds = 4.0f;            // how long the wanted kinds stay after the start
    std::string wantedKey;                 // string-table key of the start notification
    std::string wantedText;                // its text where the table lacks the key; "" for none
    int perfectRun = 3;                    // good catches in a row that earn "Perfect!"
    std::string perfectText = "Perfect!";  // string-table key "perfect"
    std::string ouchText = "Ouch!";        // string-table key "ouch"

    static LevelFeedback* Instance() { return instance.Get(); }

    // A mouth collected `item` for `delta` points (negative for an unwanted kind) at `at`.
    void OnCatch(host::ObjectId item, bool wanted, int delta, host::Vec3 at);
    // Mouths met with nothing between them: the loss marker between the faces.
    void OnEmptyKiss(int delta);
    // A kiss began (a tap in mode 1, a hold in mode 2).
    void OnKiss();
    // The level ended (failure, success or the bed finale): clears the stage for the end card.
    void OnLevelEnd();

    int GoodRun() const { return goodRun_; }

protected:
    void OnCreate() override { instance = this; }
    void OnDestroy() override;
    void OnFirstFrame() override;

private:
    host::Sequence HideWanted();
    void Notify(const std::string& key, const std::string& fallback);

    int goodRun_ = 0;
    host::ObjectId lastCaught_;
    bool kissed_ = false;
    bool ended_ = false;
};

}  // namespace game
