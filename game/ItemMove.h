#pragma once
// Carries its item down the track, a fixed distance per frame, half a second after the pop-in. An
// item that was never caught and has gone kLeftTrackDistance below where it began moving (under
// the floor, past every mouth and out of every camera's sight) is destroyed, so a level left
// running keeps a bounded number of items.

#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class Item;

class ItemMove : public host::Component {
public:
    float trackSpped = 0.0f;  // world units per frame
    float delayMove = 0.5f;   // wait after the pop-in; reset to 0.5 on every enable
    host::Ref<Item> itemObj;  // the Item on this object, found on the first frame

    float TempTime() const { return tempTime_; }

    static constexpr float kTimerSlack = 1e-4f;
    static constexpr float kLeftTrackDistance = 4.0f;

protected:
    void OnEnable() override { delayMove = 0.5f; }
    void OnFirstFrame() override;
    void OnTick() override;

private:
    float tempTime_ = 0.0f;
    bool moving_ = false;
    float startY_ = 0.0f;  // world height where it began moving
};

}  // namespace game
