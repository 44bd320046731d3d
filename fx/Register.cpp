/*
 * Ties the effect components' members to string names in the host's type registry. FXCurve is
 * registered with its three shared fields, and the curve effects then go through AddCurveEffect,
 * which names it as their base and leaves each caller to chain on its own extra fields. FXUtils,
 * FXLineRendererCircle and FXCharacter are added directly, while the explosion and the ragdoll are
 * handed to their own functions.
 */
#include "fx/Register.h"

#include <string>

#include "fx/FXAlphaCurve.h"
#include "fx/FXCharacter.h"
#include "fx/FXCurve.h"
#include "fx/FXExplosion.h"
#include "fx/FXIntensityCurve.h"
#include "fx/FXLineRendererCircle.h"
#include "fx/FXRagdoll.h"
#include "fx/FXRotationCurve.h"
#include "fx/FXScaleCurve.h"
#include "fx/FXUtils.h"
#include "host/Reflection.h"

namespace fx {

namespace {

// A curve effect: the shared fields, then the multiplier of those that scale their target's
// value ("mutiplier" is the name designers author).
template <typename T>
host::TypeBuilder<T> AddCurveEffect(host::TypeRegistry& registry, std::string name) {
    host::TypeBuilder<T> type = registry.Add<T>(std::move(name));
    type.template Base<FXCurve>();
    // Decided at compile time, so an effect without a multiplier member still compiles and just
    // lacks the field. The cast is needed when a base class of T declares the member:
    // &T::multiplier then points into that base, not into T.
    if constexpr (requires { &T::multiplier; })
        type.Field("mutiplier", static_cast<bool T::*>(&T::multiplier));
    return type;
}

}  // namespace

void RegisterFxTypes(host::TypeRegistry& registry) {
    registry.Add<FXCurve>("FXCurve")
        .Field("curve", &FXCurve::curve)
        .Field("duration", &FXCurve::duration)
        .Field("loop", &FXCurve::loop);
    AddCurveEffect<FXAlphaCurve>(registry, "FXAlphaCurve")
        .Field("destroyWhenComplete", &FXAlphaCurve::destroyWhenComplete);
    AddCurveEffect<FXIntensityCurve>(registry, "FXIntensityCurve");
    AddCurveEffect<FXRotationCurve>(registry, "FXRotationCurve")
        .Field("x", &FXRotationCurve::x)
        .Field("y", &FXRotationCurve::y)
        .Field("z", &FXRotationCurve::z);
    AddCurveEffect<FXScaleCurve>(registry, "FXScaleCurve");

    using U = FXUtils;
    // Two names differ only in case: "isPlaying" writes the stored flag alone, while "IsPlaying"
    // goes through SetIsPlaying and switches the parts.
    registry.Add<U>("FXUtils")
        .Field("enablePlaybackControl", &U::enablePlaybackControl)
        .Field("sceneObjects", &U::sceneObjects)
        .Field("particleSystems", &U::particleSystems)
        .Field("isPlaying", &U::isPlaying)
        .Field("enableAutoDestroy", &U::enableAutoDestroy)
        .Field("autoDestroyTime", &U::autoDestroyTime)
        .Field("autoDestroyDelay", &U::autoDestroyDelay)
        .Field("enableAutoEnable", &U::enableAutoEnable)
        .Field("autoEnableTime", &U::autoEnableTime)
        .Property("IsPlaying", &U::IsPlaying, &U::SetIsPlaying)
        .Op("Destroy", &U::Destroy)
        .Op("PlayOnce", &U::PlayOnce);

    // "LineWitdh" is the property's authored name.
    using C = FXLineRendererCircle;
    registry.Add<C>("FXLineRendererCircle")
        .Field("vertexCount", &C::vertexCount_)
        .Field("lineWidth", &C::lineWidth_)
        .Field("radius", &C::radius_)
        .Property("VertexCount", &C::VertexCount, &C::SetVertexCount)
        .Property("LineWitdh", &C::LineWidth, &C::SetLineWidth)
        .Property("Radius", &C::Radius, &C::SetRadius)
        .Op("UpdateLineRenderer", &C::UpdateLineRenderer);

    registry.Add<FXCharacter>("FXCharacter").Field("animator", &FXCharacter::animator);
    RegisterFXExplosion(registry);
    RegisterFXRagdoll(registry);
}

}  // namespace fx
