#include "tween/Register.h"

#include "host/DesignerEvent.h"
#include "host/Reflection.h"
#include "tween/EaseField.h"
#include "tween/TweenActive.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenAudioPitch.h"
#include "tween/TweenAudioVolume.h"
#include "tween/TweenColor.h"
#include "tween/TweenIntensity.h"
#include "tween/TweenMPB.h"
#include "tween/TweenMaterial.h"
#include "tween/TweenOutlineWidth.h"
#include "tween/TweenPPVWeight.h"
#include "tween/TweenParticleEmission.h"
#include "tween/TweenPosition.h"
#include "tween/TweenRotation.h"
#include "tween/TweenScale.h"

template <>
struct host::EnumTraits<tween::TweenMPB::ValueType> {
    static const host::EnumInfo& Info() {
        using V = tween::TweenMPB::ValueType;
        static const host::EnumInfo info{"ValueType", {{"Float", static_cast<int>(V::Float)},
                                                       {"Color", static_cast<int>(V::Color)},
                                                       {"Vector", static_cast<int>(V::Vector)}}};
        return info;
    }
};

namespace tween {

namespace {

// Registers `name` on `b` when Self has it (the field may sit in a shared base of Self).
#define SMOOCH_TWEEN_FIELD(name)                                                            \
    if constexpr (requires { &Self::name; })                                                \
        b.template Field<std::remove_reference_t<decltype(std::declval<Self&>().name)>>(#name, \
                                                                                            &Self::name);

// The fields and operations of a member built on PropertyTween, as far as it has them.
template <typename Self>
host::TypeBuilder<Self> AddPropertyTween(host::TypeBuilder<Self> b) {
    SMOOCH_TWEEN_FIELD(valueType)
    SMOOCH_TWEEN_FIELD(valueName)
    SMOOCH_TWEEN_FIELD(valueIn)
    SMOOCH_TWEEN_FIELD(valueOut)
    SMOOCH_TWEEN_FIELD(timeIn)
    SMOOCH_TWEEN_FIELD(timeOut)
    SMOOCH_TWEEN_FIELD(easeIn)
    SMOOCH_TWEEN_FIELD(easeOut)
    SMOOCH_TWEEN_FIELD(delayIn)
    SMOOCH_TWEEN_FIELD(delayOut)
    SMOOCH_TWEEN_FIELD(startState)
    SMOOCH_TWEEN_FIELD(activeWhenIn)
    SMOOCH_TWEEN_FIELD(enableWhenIn)
    SMOOCH_TWEEN_FIELD(disableWhenOut)
    SMOOCH_TWEEN_FIELD(destroyWhenOut)
    SMOOCH_TWEEN_FIELD(disactiveWhenOut)
    SMOOCH_TWEEN_FIELD(relative)
    SMOOCH_TWEEN_FIELD(multiplier)
    SMOOCH_TWEEN_FIELD(ignoreTimeScale)
    SMOOCH_TWEEN_FIELD(triggerOutWhenInComplete)
    SMOOCH_TWEEN_FIELD(onInComplete)
    SMOOCH_TWEEN_FIELD(onOutComplete)
    SMOOCH_TWEEN_FIELD(externalTimeIn)
    SMOOCH_TWEEN_FIELD(externalTimeOut)
    SMOOCH_TWEEN_FIELD(state)
    b.Property("State", &Self::State, &Self::SetState)
        .Op("In", &Self::In)
        .Op("Out", &Self::Out)
        .Op("ForceIn", &Self::ForceIn)
        .Op("ForceOut", &Self::ForceOut)
        .Op("ForceSetState", &Self::ForceSetState)
        .Op("SetValue", &Self::SetValue)
        .Op("OnInComplete", &Self::OnInComplete)
        .Op("OnOutComplete", &Self::OnOutComplete);
    if constexpr (requires { &Self::externalTimeIn; })
        b.Property("TimeIn", &Self::TimeIn, &Self::SetTimeIn).Property("TimeOut", &Self::TimeOut, &Self::SetTimeOut);
    return b;
}

#undef SMOOCH_TWEEN_FIELD

}  // namespace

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
        .Op("SetValue", &TweenPosition::SetValue)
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
        .Op("SetValue", &TweenRotation::SetValue)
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
        .Op("SetValue", &TweenScale::SetValue)
        .Op("OnInComplete", &TweenScale::OnInComplete)
        .Op("OnOutComplete", &TweenScale::OnOutComplete);

    AddPropertyTween(registry.Add<TweenColor>("TweenColor"))
        .Op("SetValueIn", &TweenColor::SetValueIn)
        .Op("SetValueOut", &TweenColor::SetValueOut)
        .Op("Switch", &TweenColor::Switch);
    AddPropertyTween(registry.Add<TweenMPB>("TweenMPB"));
    AddPropertyTween(registry.Add<TweenAudioPitch>("TweenAudioPitch")).Op("OriginValue", &TweenAudioPitch::OriginValue);
    AddPropertyTween(registry.Add<TweenAudioVolume>("TweenAudioVolume")).Op("OriginValue", &TweenAudioVolume::OriginValue);
    AddPropertyTween(registry.Add<TweenPPVWeight>("TweenPPVWeight")).Op("OriginValue", &TweenPPVWeight::OriginValue);
    AddPropertyTween(registry.Add<TweenIntensity>("TweenIntensity"))
        .Op("OriginValue", &TweenIntensity::OriginValue)
        .Op("SetValueIn", &TweenIntensity::SetValueIn)
        .Op("SetValueOut", &TweenIntensity::SetValueOut)
        .Op("Switch", &TweenIntensity::Switch);
    AddPropertyTween(registry.Add<TweenOutlineWidth>("TweenOutlineWidth")).Op("OriginValue", &TweenOutlineWidth::OriginValue);
    AddPropertyTween(registry.Add<TweenParticleEmission>("TweenParticleEmission")).Op("Switch", &TweenParticleEmission::Switch);

    registry.Add<TweenMaterial>("TweenMaterial")
        .Field("valueIn", &TweenMaterial::valueIn)
        .Field("valueOut", &TweenMaterial::valueOut)
        .Field("startState", &TweenMaterial::startState)
        .Field("state", &TweenMaterial::state)
        .Property("State", &TweenMaterial::State, &TweenMaterial::SetState)
        .Op("In", &TweenMaterial::In)
        .Op("Out", &TweenMaterial::Out)
        .Op("ForceIn", &TweenMaterial::ForceIn)
        .Op("ForceOut", &TweenMaterial::ForceOut)
        .Op("ForceSetState", &TweenMaterial::ForceSetState)
        .Op("Switch", &TweenMaterial::Switch);
}

}  // namespace tween
