#pragma once
// Mode-1 tap controller: a tap starts one kiss of both characters, accepted only while no kiss runs.

#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class Character;

class PlayerController : public host::Component {
public:
    host::Ref<Character> leftChara;
    host::Ref<Character> rightChara;

    bool IsKissNow() const { return isKissNow_; }

protected:
    void OnTick() override;

private:
    bool isKissNow_ = false;
};

// The tap latch shared by the tap controllers: clears `isKissNow` once neither character kisses,
// then on a fresh press sets it and IsKiss on `first`, then `second`.
void TapLatch(bool pressed, Character* first, Character* second, bool& isKissNow);

}  // namespace game
