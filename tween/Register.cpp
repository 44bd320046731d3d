/*
 * Describes the tween components to the reflection registry, binding string names to their fields,
 * properties and operations. Tweenable is added first, and the five members that implement it name
 * it as their base and list their own fields by hand. The members built on PropertyTween go
 * through one template instead, which finds out at compile time which fields each of them has.
 * TweenMaterial fits neither group and is spelled out in full. The strings are what data and
 * bindings refer to, so renaming a C++ member must not change its string along with it.
 */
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

// Lets the `valueType` field be registered as an enum. The specialization has to stand before the
// code that instantiates AddPropertyTween for TweenMPB, since specializing a template after its
// first implicit use is ill-formed.
template <>
struct host::EnumTraits<tween::TweenMPB::ValueType> {
    static const host::EnumInfo& Info() {
        using V = tween::TweenMPB::ValueType;
        // Built on the first call and kept for the life of the program, so the returned reference
        // stays valid. The numbers are taken from the enumerators and follow them if they are
        // reordered, but a new enumerator needs a row of its own here.
        static const host::EnumInfo info{"ValueType", {{"Float", static_cast<int>(V::Float)},
                                                       {"Color", static_cast<int>(V::Color)},
                                                       {"Vector", static_cast<int>(V::Vector)}}};
        return info;
    }
};

namespace tween {

namespace {

// A field of Self as a pointer to a member of Self, wherever in Self's field groups it sits.
template <typename Self, typename M, typename C>
M Self::*Own(M C::*field) {
    // The implicit conversion from pointer-to-member of a base to pointer-to-member of Self
    // happens here. When `valueIn` is declared in a shared field group, &TweenAlpha::valueIn has
    // the group's class in its type, and template argument deduction would not turn that into
    // TweenAlpha by itself. The base must be accessible and unambiguous.
    return field;
}

// Registers `name` on `b` when Self has it (the field may sit in a shared base of Self).
#define SMOOCH_TWEEN_FIELD(name)                                                            \
    if constexpr (requires { &Self::name; })                                                \
        b.template Field<std::remove_reference_t<decltype(std::declval<Self&>().name)>>(#name, \
                                                                                            &Self::name);

// The fields and operations of a member built on PropertyTween, as far as it has them.
template <typename Self>
host::TypeBuilder<Self> AddPropertyTween(host::TypeBuilder<Self> b) {
    // Each line expands to an `if constexpr` that registers the field or vanishes when Self lacks
    // it. The same happens to a misspelled or inaccessible field: it is left out without a compile
    // error. Passing the field's type explicitly lets a pointer into a shared base convert to one
    // into Self, the job Own does for the hand-written lists. For example, TweenAudioPitch gets
    // `relative` and `multiplier` because SourceScalarTween declares them.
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
    // externalTimeIn stands for the pair here. TimeIn and TimeOut reach only the plain timeIn and
    // timeOut, so reading them never asks a bound provider, even though a transition does when it
    // starts.
    if constexpr (requires { &Self::externalTimeIn; })
        b.Property("TimeIn", &Self::TimeIn, &Self::SetTimeIn).Property("TimeOut", &Self::TimeOut, &Self::SetTimeOut);
    // Handed back so that a call site can chain the operations this shared list leaves out, such
    // as Switch or OriginValue.
    return b;
}

#undef SMOOCH_TWEEN_FIELD

}  // namespace

// A field added to one of the hand-listed classes stays unknown to the registry until it gets a
// line here. A member that goes through AddPropertyTween picks a new field up by itself, provided
// the field's name is already in that function's list.
void RegisterTweenTypes(host::TypeRegistry& registry) {
    // The contract's operations dispatch to the member, so one binding works on all of them.
    registry.Add<Tweenable>("Tweenable")
        .Property("State", &Tweenable::State, &Tweenable::SetState)
        .Op("In", &Tweenable::In)
        .Op("Out", &Tweenable::Out)
        .Op("ForceIn", &Tweenable::ForceIn)
        .Op("ForceOut", &Tweenable::ForceOut);

    // State, In, Out and the two forced transitions are not repeated, because Tweenable, named as
    // the base, already binds them. ForceSetState, SetValue, Switch and the completion handlers
    // are not part of that binding, so each member that offers them binds its own.
    registry.Add<TweenAlpha>("TweenAlpha")
        .Base<Tweenable>()
        .Field("valueIn", Own<TweenAlpha>(&TweenAlpha::valueIn))
        .Field("valueOut", Own<TweenAlpha>(&TweenAlpha::valueOut))
        .Field("timeIn", Own<TweenAlpha>(&TweenAlpha::timeIn))
        .Field("timeOut", Own<TweenAlpha>(&TweenAlpha::timeOut))
        .Field("easeIn", Own<TweenAlpha>(&TweenAlpha::easeIn))
        .Field("easeOut", Own<TweenAlpha>(&TweenAlpha::easeOut))
        .Field("delayIn", Own<TweenAlpha>(&TweenAlpha::delayIn))
        .Field("delayOut", Own<TweenAlpha>(&TweenAlpha::delayOut))
        .Field("multiplier", Own<TweenAlpha>(&TweenAlpha::multiplier))
        .Field("startState", Own<TweenAlpha>(&TweenAlpha::startState))
        .Field("activeWhenIn", Own<TweenAlpha>(&TweenAlpha::activeWhenIn))
        .Field("disactiveWhenOut", Own<TweenAlpha>(&TweenAlpha::disactiveWhenOut))
        .Field("destroyWhenOut", Own<TweenAlpha>(&TweenAlpha::destroyWhenOut))
        .Field("ignoreTimeScale", Own<TweenAlpha>(&TweenAlpha::ignoreTimeScale))
        .Field("triggerOutWhenInComplete", Own<TweenAlpha>(&TweenAlpha::triggerOutWhenInComplete))
        .Field("onInComplete", Own<TweenAlpha>(&TweenAlpha::onInComplete))
        .Field("onOutComplete", Own<TweenAlpha>(&TweenAlpha::onOutComplete))
        .Field("state", Own<TweenAlpha>(&TweenAlpha::state))
        .Op("ForceSetState", &TweenAlpha::ForceSetState)
        .Op("SetValue", &TweenAlpha::SetValue)
        .Op("Switch", &TweenAlpha::Switch)
        .Op("OnInComplete", &TweenAlpha::OnInComplete)
        .Op("OnOutComplete", &TweenAlpha::OnOutComplete);

    // No end values, easings, delays or start state are exposed here; the two times and the
    // time-scale switch are the settings data can reach, next to the completion events and the
    // state.
    registry.Add<TweenActive>("TweenActive")
        .Base<Tweenable>()
        .Field("timeIn", Own<TweenActive>(&TweenActive::timeIn))
        .Field("timeOut", Own<TweenActive>(&TweenActive::timeOut))
        .Field("ignoreTimeScale", Own<TweenActive>(&TweenActive::ignoreTimeScale))
        .Field("onInComplete", Own<TweenActive>(&TweenActive::onInComplete))
        .Field("onOutComplete", Own<TweenActive>(&TweenActive::onOutComplete))
        .Field("state", Own<TweenActive>(&TweenActive::state))
        .Op("ForceSetState", &TweenActive::ForceSetState)
        .Op("SetValue", &TweenActive::SetValue)
        .Op("Switch", &TweenActive::Switch)
        .Op("OnInComplete", &TweenActive::OnInComplete)
        .Op("OnOutComplete", &TweenActive::OnOutComplete);

    // Adds the x, y and z switches and `relative` to the usual list, but no `multiplier` and no
    // Switch operation. The times are bound twice under names that differ only in case: "timeIn"
    // is the raw field, while "TimeIn" goes through the accessors. Keep both spellings apart when
    // editing.
    registry.Add<TweenPosition>("TweenPosition")
        .Base<Tweenable>()
        .Field("valueIn", Own<TweenPosition>(&TweenPosition::valueIn))
        .Field("valueOut", Own<TweenPosition>(&TweenPosition::valueOut))
        .Field("timeIn", Own<TweenPosition>(&TweenPosition::timeIn))
        .Field("timeOut", Own<TweenPosition>(&TweenPosition::timeOut))
        .Field("easeIn", Own<TweenPosition>(&TweenPosition::easeIn))
        .Field("easeOut", Own<TweenPosition>(&TweenPosition::easeOut))
        .Field("delayIn", Own<TweenPosition>(&TweenPosition::delayIn))
        .Field("delayOut", Own<TweenPosition>(&TweenPosition::delayOut))
        .Field("startState", Own<TweenPosition>(&TweenPosition::startState))
        .Field("activeWhenIn", Own<TweenPosition>(&TweenPosition::activeWhenIn))
        .Field("disactiveWhenOut", Own<TweenPosition>(&TweenPosition::disactiveWhenOut))
        .Field("destroyWhenOut", Own<TweenPosition>(&TweenPosition::destroyWhenOut))
        .Field("x", Own<TweenPosition>(&TweenPosition::x))
        .Field("y", Own<TweenPosition>(&TweenPosition::y))
        .Field("z", Own<TweenPosition>(&TweenPosition::z))
        .Field("relative", Own<TweenPosition>(&TweenPosition::relative))
        .Field("ignoreTimeScale", Own<TweenPosition>(&TweenPosition::ignoreTimeScale))
        .Field("triggerOutWhenInComplete", Own<TweenPosition>(&TweenPosition::triggerOutWhenInComplete))
        .Field("onInComplete", Own<TweenPosition>(&TweenPosition::onInComplete))
        .Field("onOutComplete", Own<TweenPosition>(&TweenPosition::onOutComplete))
        .Field("state", Own<TweenPosition>(&TweenPosition::state))
        .Op("ForceSetState", &TweenPosition::ForceSetState)
        .Op("SetValue", &TweenPosition::SetValue)
        .Op("OnInComplete", &TweenPosition::OnInComplete)
        .Op("OnOutComplete", &TweenPosition::OnOutComplete)
        .Property("TimeIn", &TweenPosition::TimeIn, &TweenPosition::SetTimeIn)
        .Property("TimeOut", &TweenPosition::TimeOut, &TweenPosition::SetTimeOut);

    // The activation, deactivation, destruction and chained-out fields of the position member are
    // absent here. In exchange, externalTimeIn and externalTimeOut are exposed, so the durations
    // can be bound to providers.
    registry.Add<TweenRotation>("TweenRotation")
        .Base<Tweenable>()
        .Field("valueIn", Own<TweenRotation>(&TweenRotation::valueIn))
        .Field("valueOut", Own<TweenRotation>(&TweenRotation::valueOut))
        .Field("timeIn", Own<TweenRotation>(&TweenRotation::timeIn))
        .Field("timeOut", Own<TweenRotation>(&TweenRotation::timeOut))
        .Field("easeIn", Own<TweenRotation>(&TweenRotation::easeIn))
        .Field("easeOut", Own<TweenRotation>(&TweenRotation::easeOut))
        .Field("delayIn", Own<TweenRotation>(&TweenRotation::delayIn))
        .Field("delayOut", Own<TweenRotation>(&TweenRotation::delayOut))
        .Field("startState", Own<TweenRotation>(&TweenRotation::startState))
        .Field("x", Own<TweenRotation>(&TweenRotation::x))
        .Field("y", Own<TweenRotation>(&TweenRotation::y))
        .Field("z", Own<TweenRotation>(&TweenRotation::z))
        .Field("relative", Own<TweenRotation>(&TweenRotation::relative))
        .Field("ignoreTimeScale", Own<TweenRotation>(&TweenRotation::ignoreTimeScale))
        .Field("onInComplete", Own<TweenRotation>(&TweenRotation::onInComplete))
        .Field("onOutComplete", Own<TweenRotation>(&TweenRotation::onOutComplete))
        .Field("externalTimeIn", Own<TweenRotation>(&TweenRotation::externalTimeIn))
        .Field("externalTimeOut", Own<TweenRotation>(&TweenRotation::externalTimeOut))
        .Field("state", Own<TweenRotation>(&TweenRotation::state))
        .Op("ForceSetState", &TweenRotation::ForceSetState)
        .Op("SetValue", &TweenRotation::SetValue)
        .Op("OnInComplete", &TweenRotation::OnInComplete)
        .Op("OnOutComplete", &TweenRotation::OnOutComplete);

    // Has the same fields as the position member, but without the TimeIn and TimeOut properties:
    // the times are reachable only as the raw fields.
    registry.Add<TweenScale>("TweenScale")
        .Base<Tweenable>()
        .Field("valueIn", Own<TweenScale>(&TweenScale::valueIn))
        .Field("valueOut", Own<TweenScale>(&TweenScale::valueOut))
        .Field("timeIn", Own<TweenScale>(&TweenScale::timeIn))
        .Field("timeOut", Own<TweenScale>(&TweenScale::timeOut))
        .Field("easeIn", Own<TweenScale>(&TweenScale::easeIn))
        .Field("easeOut", Own<TweenScale>(&TweenScale::easeOut))
        .Field("delayIn", Own<TweenScale>(&TweenScale::delayIn))
        .Field("delayOut", Own<TweenScale>(&TweenScale::delayOut))
        .Field("startState", Own<TweenScale>(&TweenScale::startState))
        .Field("x", Own<TweenScale>(&TweenScale::x))
        .Field("y", Own<TweenScale>(&TweenScale::y))
        .Field("z", Own<TweenScale>(&TweenScale::z))
        .Field("relative", Own<TweenScale>(&TweenScale::relative))
        .Field("activeWhenIn", Own<TweenScale>(&TweenScale::activeWhenIn))
        .Field("disactiveWhenOut", Own<TweenScale>(&TweenScale::disactiveWhenOut))
        .Field("destroyWhenOut", Own<TweenScale>(&TweenScale::destroyWhenOut))
        .Field("ignoreTimeScale", Own<TweenScale>(&TweenScale::ignoreTimeScale))
        .Field("triggerOutWhenInComplete", Own<TweenScale>(&TweenScale::triggerOutWhenInComplete))
        .Field("onInComplete", Own<TweenScale>(&TweenScale::onInComplete))
        .Field("onOutComplete", Own<TweenScale>(&TweenScale::onOutComplete))
        .Field("state", Own<TweenScale>(&TweenScale::state))
        .Op("ForceSetState", &TweenScale::ForceSetState)
        .Op("SetValue", &TweenScale::SetValue)
        .Op("OnInComplete", &TweenScale::OnInComplete)
        .Op("OnOutComplete", &TweenScale::OnOutComplete);

    // From here to TweenParticleEmission no type names Tweenable as its base: PropertyTween
    // derives from TweenBase, so a binding on the contract does not cover them and the helper
    // binds State, In and Out for each. SetValueIn and SetValueOut apply an end value while
    // leaving the state and a running transition alone, which ForceSetState does not do, as it
    // also sets the state.
    AddPropertyTween(registry.Add<TweenColor>("TweenColor"))
        .Op("SetValueIn", &TweenColor::SetValueIn)
        .Op("SetValueOut", &TweenColor::SetValueOut)
        .Op("Switch", &TweenColor::Switch);
    // Needs nothing beyond the shared list; its `valueType` is stored through the enum table at
    // the top.
    AddPropertyTween(registry.Add<TweenMPB>("TweenMPB"));
    // Calling OriginValue is more than a read: the first call captures the component's current
    // value and later calls return that same number. If the pitch is 0.8 at that moment and
    // `relative` is set, a value of 0.1 is written as 0.9 each time, not added on top of the
    // previous write. A component missing at the first call fixes the origin at 0.
    AddPropertyTween(registry.Add<TweenAudioPitch>("TweenAudioPitch")).Op("OriginValue", &TweenAudioPitch::OriginValue);
    AddPropertyTween(registry.Add<TweenAudioVolume>("TweenAudioVolume")).Op("OriginValue", &TweenAudioVolume::OriginValue);
    AddPropertyTween(registry.Add<TweenPPVWeight>("TweenPPVWeight")).Op("OriginValue", &TweenPPVWeight::OriginValue);
    // Combines the captured origin of the scalar members with the three extra operations that
    // TweenColor has.
    AddPropertyTween(registry.Add<TweenIntensity>("TweenIntensity"))
        .Op("OriginValue", &TweenIntensity::OriginValue)
        .Op("SetValueIn", &TweenIntensity::SetValueIn)
        .Op("SetValueOut", &TweenIntensity::SetValueOut)
        .Op("Switch", &TweenIntensity::Switch);
    AddPropertyTween(registry.Add<TweenOutlineWidth>("TweenOutlineWidth")).Op("OriginValue", &TweenOutlineWidth::OriginValue);
    // Exposes Switch but no OriginValue, unlike the scalar members above it.
    AddPropertyTween(registry.Add<TweenParticleEmission>("TweenParticleEmission")).Op("Switch", &TweenParticleEmission::Switch);

    // Cannot use AddPropertyTween unless it offers all that the helper binds unconditionally,
    // including SetValue and both completion handlers, none of which are exposed here. With no
    // base named either, State, In, Out and the forced forms have to be bound one by one. No
    // times, easings, delays or events are registered, so data can set just the two end values and
    // the state fields.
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
