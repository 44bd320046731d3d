/*
 * Describes two component types to a type registry under string names: data members as fields,
 * zero-argument member functions as operations and getter/setter pairs as properties. Every
 * registration is one chained expression on the result of Add, and a Range call comes straight
 * after the Field it bounds, so the two must move together when fields are reordered.
 */
#include "host/particles/Register.h"

#include "host/particles/Cloth.h"
#include "host/particles/ParticleSystem.h"

namespace host {

void RegisterParticleTypes(TypeRegistry& registry) {
    using PS = ParticleSystem;
    // The casts fix the signature of Play and Stop as void without arguments, since the bare
    // address of an overloaded member is ambiguous. Three emission values are reachable twice: as
    // a lower-case field and as a capitalised property that goes through the accessors.
    registry.Add<PS>("ParticleSystem")
        .Field("duration", &PS::duration)
        .Range(0, 3600)
        .Field("loop", &PS::loop)
        .Field("playOnAwake", &PS::playOnAwake)
        .Field("startLifetime", &PS::startLifetime)
        .Range(0, 3600)
        .Field("startSpeed", &PS::startSpeed)
        .Field("startSize", &PS::startSize)
        .Range(0, 1000)
        .Field("startColor", &PS::startColor)
        .Field("maxParticles", &PS::maxParticles)
        .Range(0, 100000)
        .Field("rateOverTime", &PS::rateOverTime)
        .Range(0, 100000)
        .Field("rateOverTimeMultiplier", &PS::rateOverTimeMultiplier)
        .Field("emissionEnabled", &PS::emissionEnabled)
        .Field("coneAngle", &PS::coneAngle)
        .Field("gravityModifier", &PS::gravityModifier)
        .Op("Play", static_cast<void (PS::*)()>(&PS::Play))
        .Op("Stop", static_cast<void (PS::*)()>(&PS::Stop))
        .Op("Clear", &PS::Clear)
        .Op("IsPlaying", &PS::IsPlaying)
        .Property("EmissionEnabled", &PS::EmissionEnabled, &PS::SetEmissionEnabled)
        .Property("RateOverTime", &PS::RateOverTime, &PS::SetRateOverTime)
        .Property("RateOverTimeMultiplier", &PS::RateOverTimeMultiplier, &PS::SetRateOverTimeMultiplier);
    registry.Add<Cloth>("Cloth")
        .Field("childPrefix", &Cloth::childPrefix)
        .Field("swayAngle", &Cloth::swayAngle)
        .Field("swayFrequency", &Cloth::swayFrequency)
        .Field("swayAxis", &Cloth::swayAxis);
}

}  // namespace host
