#pragma once
// Mode-1 tap controller wired to man and women; ignores taps once the level has succeeded.

#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class Character;

class TestController : public host::Component {
public:
    host::Ref<Character> man;
    host::Ref<Character> women;

    bool IsKissNow() const { return isKissNow_; }

protected:
    void OnTick() override;

private:
    bool isKissNow_ = false;
};

}  // namespace game
