#include "tween/Register.h"

#include "host/DesignerEvent.h"
#include "host/Reflection.h"
#include "tween/EaseField.h"
#include "tween/TweenActive.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenPosition.h"
#include "tween/TweenRotation.h"
#include "tween/TweenScale.h"

namespace tween {

void RegisterTweenTypes(host::TypeRegistry& registry) {
    // The contract's operations dispatch to the member, so one binding works on all of them.
    registry.Add<Tweenable>("Tweenable")
        .Property("State", &Tweenable::State, &Tweenable::SetState)
        .Op("In", &Tweenable::In)
        .Op("Out", &Tweenable::Out)
        .Op("ForceIn", &Tweenable::ForceIn)
        .Op("ForceOut", &Tweenable::ForceOut);

    registry.Add<TweenAlpha>("TweenAlpha")
        .Base<Tweenable>()
        .Field("valueIn", &TweenAlpha::valueIn)
        .Field("valueOut", &TweenAlpha::valueOut)
        .Field("timeIn", &TweenAlpha::timeIn)
        .Field("timeOut", &TweenAlpha::timeOut)
        .Field("easeIn", &TweenAlpha::easeIn)
        .Field("easeOut", &TweenAlpha::easeOut)
        .Field("delayIn", &TweenAlpha::delayIn)
        .Field("delayOut", &TweenAlpha::delayOut)
        .Field("multiplier", &TweenAlpha::multiplier)
        .Field("startState", &TweenAlpha::startState)
        .Field("activeWhenIn", &TweenAlpha::activeWhenIn)
        .Field("disactiveWhenOut", &TweenAlpha::disactiveWhenOut)
        .Field("destroyWhenOut", &TweenAlpha::destroyWhenOut)
        .Field("ignoreTimeScale", &TweenAlpha::ignoreTimeScale)
        .Field("triggerOutWhenInComplete", &TweenAlpha::triggerOutWhenInComplete)
        .Field("onInComplete", &TweenAlpha::onInComplete)
        .Field("onOutComplete", &TweenAlpha::onOutComplete)
        .Field("state", &TweenAlpha::state)
        .Op("ForceSetState", &TweenAlpha::ForceSetState)
        .Op("SetValue", &TweenAlpha::SetValue)
        .Op("Switch", &TweenAlpha::Switch)
        .Op("OnInComplete", &TweenAlpha::OnInComplete)
        .Op("OnOutComplete", &TweenAlpha::OnOutComplete);

    registry.Add<TweenActive>("TweenActive")
        .Base<Tweenable>()
        .Field("timeIn", &TweenActive::timeIn)
        .Field("timeOut", &TweenActive::timeOut)
        .Field("ignoreTimeScale", &TweenActive::ignoreTimeScale)
        .Field("onInComplete", &TweenActive::onInComplete)
        .Field("onOutComplete", &TweenActive::onOutComplete)
        .Field("state", &TweenActive::state)
        .Op("ForceSetState", &TweenActive::ForceSetState)
        .Op("SetValue", &TweenActive::SetValue)
        .Op("Switch", &TweenActive::Switch)
        .Op("OnInComplete", &TweenActive::OnInComplete)
        .Op("OnOutComplete", &TweenActive::OnOutComplete);

    // SetValue of the vector members takes a 3-vector, which operations cannot carry; code calls it.
    registry.Add<TweenPosition>("TweenPosition")
        .Base<Tweenable>()
        .Field("valueIn", &TweenPosition::valueIn)
        .Field("valueOut", &TweenPosition::valueOut)
        .Field("timeIn", &TweenPosition::timeIn)
        .Field("timeOut", &TweenPosition::timeOut)
        .Field("easeIn", &TweenPosition::easeIn)
        .Field("easeOut", &TweenPosition::easeOut)
        .Field("delayIn", &TweenPosition::delayIn)
        .Field("delayOut", &TweenPosition::delayOut)
        .Field("startState", &TweenPosition::startState)
        .Field("activeWhenIn", &TweenPosition::activeWhenIn)
        .Field("disactiveWhenOut", &TweenPosition::disactiveWhenOut)
        .Field("destroyWhenOut", &TweenPosition::destroyWhenOut)
        .Field("x", &TweenPosition::x)
        .Field("y", &TweenPosition::y)
        .Field("z", &TweenPosition::z)
        .Field("relative", &TweenPosition::relative)
        .Field("ignoreTimeScale", &TweenPosition::ignoreTimeScale)
        .Field("triggerOutWhenInComplete", &TweenPosition::triggerOutWhenInComplete)
        .Field("onInComplete", &TweenPosition::onInComplete)
        .Field("onOutComplete", &TweenPosition::onOutComplete)
        .Field("state", &TweenPosition::state)
        .Op("ForceSetState", &TweenPosition::ForceSetState)
        .Op("OnInComplete", &TweenPosition::OnInComplete)
        .Op("OnOutComplete", &TweenPosition::OnOutComplete)
        .Property("TimeIn", &TweenPosition::TimeIn, &TweenPosition::SetTimeIn)
        .Property("TimeOut", &TweenPosition::TimeOut, &TweenPosition::SetTimeOut);

    registry.Add<TweenRotation>("TweenRotation")
        .Base<Tweenable>()
        .Field("valueIn", &TweenRotation::valueIn)
        .Field("valueOut", &TweenRotation::valueOut)
        .Field("timeIn", &TweenRotation::timeIn)
        .Field("timeOut", &TweenRotation::timeOut)
        .Field("easeIn", &TweenRotation::easeIn)
        .Field("easeOut", &TweenRotation::easeOut)
        .Field("delayIn", &TweenRotation::delayIn)
        .Field("delayOut", &TweenRotation::delayOut)
        .Field("startState", &TweenRotation::startState)
        .Field("x", &TweenRotation::x)
        .Field("y", &TweenRotation::y)
        .Field("z", &TweenRotation::z)
        .Field("relative", &TweenRotation::relative)
        .Field("ignoreTimeScale", &TweenRotation::ignoreTimeScale)
        .Field("onInComplete", &TweenRotation::onInComplete)
        .Field("onOutComplete", &TweenRotation::onOutComplete)
        .Field("externalTimeIn", &TweenRotation::externalTimeIn)
        .Field("externalTimeOut", &TweenRotation::externalTimeOut)
        .Field("state", &TweenRotation::state)
        .Op("ForceSetState", &TweenRotation::ForceSetState)
        .Op("OnInComplete", &TweenRotation::OnInComplete)
        .Op("OnOutComplete", &TweenRotation::OnOutComplete);

    registry.Add<TweenScale>("TweenScale")
        .Base<Tweenable>()
        .Field("valueIn", &TweenScale::valueIn)
        .Field("valueOut", &TweenScale::valueOut)
        .Field("timeIn", &TweenScale::timeIn)
        .Field("timeOut", &TweenScale::timeOut)
        .Field("easeIn", &TweenScale::easeIn)
        .Field("easeOut", &TweenScale::easeOut)
        .Field("delayIn", &TweenScale::delayIn)
        .Field("delayOut", &TweenScale::delayOut)
        .Field("startState", &TweenScale::startState)
        .Field("x", &TweenScale::x)
        .Field("y", &TweenScale::y)
        .Field("z", &TweenScale::z)
        .Field("relative", &TweenScale::relative)
        .Field("activeWhenIn", &TweenScale::activeWhenIn)
        .Field("disactiveWhenOut", &TweenScale::disactiveWhenOut)
        .Field("destroyWhenOut", &TweenScale::destroyWhenOut)
        .Field("ignoreTimeScale", &TweenScale::ignoreTimeScale)
        .Field("triggerOutWhenInComplete", &TweenScale::triggerOutWhenInComplete)
        .Field("onInComplete", &TweenScale::onInComplete)
        .Field("onOutComplete", &TweenScale::onOutComplete)
        .Field("state", &TweenScale::state)
        .Op("ForceSetState", &TweenScale::ForceSetState)
        .Op("OnInComplete", &TweenScale::OnInComplete)
        .Op("OnOutComplete", &TweenScale::OnOutComplete);
}

}  // namespace tween
