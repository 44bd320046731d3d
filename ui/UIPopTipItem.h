#pragma once
// One tip of a UIPopTip list: a label moved, faded and scaled between the list's steps by the
// TweenPosition, TweenAlpha and TweenScale on its own object (each optional). The list it belongs
// to is the one on its parent object when it is created. The tweens' in and out values, times and
// clock are set here at every step; their easings come from the template.

#include <memory>
#include <string>

#include "host/Component.h"
#include "host/Refs.h"
#include "ui/UIPopTip.h"

namespace audio {
class AudioData;
}
namespace host {
class Text;
}
namespace tween {
class TweenAlpha;
class TweenPosition;
class TweenScale;
}  // namespace tween

namespace ui {

class UIPopTipItem : public host::Component {
public:
    host::Ref<host::Text> text;               // may be empty
    host::AssetRef<audio::AudioData> audioIn;  // played when the tip is released; may be empty
    int step = 0;                              // index into the list's stepInfos
    bool isActive = false;                     // shown (not idle)

    const std::shared_ptr<const PopTipPayload>& Value() const { return value_; }
    // Stores what to show and refreshes the label.
    virtual void SetValue(std::shared_ptr<const PopTipPayload> value);
    // Named apart from Component::Type(), the registered type.
    PopTipType TipType() const { return type_; }
    // Stores the kind and refreshes the label.
    virtual void SetTipType(PopTipType type);
    // Level: "LEVEL n STARTS"; PureText: the text; None: the label stays as it is. A missing
    // payload or property empties the label.
    virtual void UpdateContent();

    // Back to the entering pose of step 0, at once.
    void Reset();
    // Transition from the current step to the next one over the list's timeStep; restarts the stay
    // timer. Nothing on the last step.
    void Step();
    // Fades to alpha 0 and half the current step's scale over timeStep, where it stands.
    void Out();
    // Adds game time to the stay timer; true when it just ran past the step's stayTime, in which
    // case the tip faded out and is no longer active.
    bool Stay(double delta);

    UIPopTip* PopTip() const { return popTip_.Get(); }
    // The text on the label now ("" without one).
    std::string LabelText() const;

protected:
    void OnCreate() override;

private:
    host::Ref<UIPopTip> popTip_;
    host::Ref<tween::TweenAlpha> alpha_;
    host::Ref<tween::TweenScale> scale_;
    host::Ref<tween::TweenPosition> position_;
    double stayTimer_ = 0.0;
    std::shared_ptr<const PopTipPayload> value_;
    PopTipType type_ = PopTipType::None;
};

}  // namespace ui
