#pragma once
// What a level scene must hold to be played, for the offline asset check (`smooch --check`).

#include <vector>

#include "host/AssetCheck.h"

namespace game {

// The level controller, a player controller, both characters, and the UI root's game, success
// and failure pages, which the level controller brings in and out.
const std::vector<host::LevelNeed>& LevelNeeds();

}  // namespace game
