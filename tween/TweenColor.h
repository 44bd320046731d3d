#pragma once
// Colours its UI text label, world-space text label and image (every one present, found when
// created) between an in colour and an out colour. Its start state always applies on the first
// frame; activation acts on out transitions too.

#include "host/MathTypes.h"
#include "host/Refs.h"
#include "host/canvas/Image.h"
#include "host/canvas/Text.h"
#include "host/canvas/WorldText.h"
#include "tween/PropertyTween.h"
#include "tween/TweenFields.h"

namespace tween {

class TweenColor : public PropertyTween<TweenColor, host::Color>,
                   public TweenFields<host::Color>,
                   public ObjectActions,
                   public UnscaledTime,
                   public ChainedOut {
public:
    static constexpr TweenRules kRules{.activatesBothWays = true};

    TweenColor() {
        valueIn = {1.0f, 1.0f, 1.0f, 1.0f};
        valueOut = {0.5f, 0.5f, 0.5f, 1.0f};
        startState = true;
    }

    // The applied colour is the value times the targets' colour found when created, channel by
    // channel, alpha included.
    bool multiplier = false;

protected:
    void OnCreate() override;

private:
    using Base = PropertyTween<TweenColor, host::Color>;
    friend Base;

    void Apply(host::Color c);

    host::Ref<host::Text> textUI_;
    host::Ref<host::WorldText> text_;
    host::Ref<host::Image> image_;
    host::Color originValue_{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tween
