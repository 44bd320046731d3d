/*
 * Builds the fixed list of level requirements once, on the first call, and hands every caller a
 * reference to that same list.
 */
#include "game/LevelNeeds.h"

namespace game {

const std::vector<host::LevelNeed>& LevelNeeds() {
    static const std::vector<host::LevelNeed> needs = {
        {{"GameManager"}, {}},
        {{"PlayerController", "PlayerController_Hide", "TestController", "TestController_Hide"}, {}},
        {{"Character_Man"}, {}},
        {{"Character_Women"}, {}},
        {{"UIGame"}, {"pageGame", "pageSucceeded", "pageFailed"}},
    };
    return needs;
}

}  // namespace game
