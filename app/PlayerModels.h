#pragma once
// Built-in players for balancing runs: each looks at the items on the track every frame, as a
// person looks at the screen, and presses or releases the pointer in the frame's input phase.
// Every player draws from its own random stream, so the level's spawns depend on the run's seed
// alone and differ in nothing between players.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {
class Engine;
}

namespace app {

struct PlayerModelInfo {
    const char* name;
    const char* summary;  // one line for --help and the docs
};

// Every model, in the order the help lists them.
const std::vector<PlayerModelInfo>& PlayerModels();

// A fresh player for one run, to be called in every frame's input phase; empty for an unknown name.
std::function<void(host::Engine&)> MakePlayerModel(const std::string& name, uint64_t seed);

}  // namespace app
