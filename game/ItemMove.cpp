#include "game/ItemMove.h"

#include "game/Item.h"
#include "host/Engine.h"

namespace game {

void ItemMove::OnFirstFrame() { itemObj = GetComponent<Item>(); }

void ItemMove::OnTick() {
    Item* item = itemObj.Get();
    if (!item || !item->isShow) return;
    tempTime_ += FrameTime().deltaTime;
    // Drift of the summed frame times must not make exactly delayMove count as past it.
    if (tempTime_ <= delayMove + kTimerSlack) return;
    host::GameObject& object = Object();
    if (!moving_) {
        moving_ = true;
        startY_ = object.Position().y;
    }
    // A fixed step per frame, not per second.
    object.SetPosition(object.Position() + host::Vec3(0.0f, -trackSpped, 0.0f));
    if (startY_ - object.Position().y > kLeftTrackDistance) GetEngine().Destroy(&object);
}

}  // namespace game
