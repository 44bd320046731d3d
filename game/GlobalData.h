#pragma once
// Game-wide authored data; no fields yet.

#include "host/DataAsset.h"

namespace game {

class GlobalData : public host::DataAsset {};

}  // namespace game
