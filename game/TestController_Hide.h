#pragma once
// Mode-2 eased hold: while held the kiss position rises towards at most 0.56, eased at lerpSpeed;
// after release or a separation it falls at half the rate, and once at rest the separation ends
// and both mouths open. Frozen once the go-to-bed sequence has started.

#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class Character;

class TestController_Hide : public host::Component {
public:
    float kissSpeed = 0.01f;  // rise of the target per held frame; half of it per frame back
    float lerpSpeed = 10.0f;  // easing rate of the characters' kiss position, per second
    host::Ref<Character> leftChara;
    host::Ref<Character> rightChara;

    // KissAniPercent of both = lerp(current, target, dt * lerpSpeed), the factor limited to 0..1.
    void KissAniPercentMethod(float targetSpeed);
    // IsKissHide on left, then right.
    void CharacterIsKissHide(bool isKH);
    // IsGetMouthInHide on left, then right.
    void CharacterIsGetMouthInHide(bool isGMIH);

    float TempSpeed() const { return tempSpeed_; }

    static constexpr float kMaxKiss = 0.56f;

protected:
    void OnTick() override;

private:
    float tempSpeed_ = 0.0f;
};

}  // namespace game
