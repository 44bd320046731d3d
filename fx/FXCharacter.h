#pragma once
// Names the animator of a character that effects play on.

#include "host/Component.h"
#include "host/Refs.h"
#include "host/anim/Animator.h"

namespace fx {

class FXCharacter : public host::Component {
public:
    host::Ref<host::Animator> animator;
};

}  // namespace fx
