/*
 * Steps the track by trackSpped per tick without frame time, so its speed follows the frame rate.
 */
#include "game/MoveTrack.h"

namespace game {

void MoveTrack::OnTick() { Object().SetPosition(Object().Position() + host::Vec3(0.0f, 0.0f, -trackSpped)); }

}  // namespace game
