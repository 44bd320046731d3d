#pragma once
// An empty component of the gameplay module; its hooks do nothing.

#include "host/Component.h"

namespace game {

class TestFactory : public host::Component {};

}  // namespace game
