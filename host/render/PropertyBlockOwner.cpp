/*
 * Works out an unlit renderer's look by setting defaults first and letting the property block
 * replace them.
 */
#include "host/render/PropertyBlockOwner.h"

#include "host/render/Material.h"

namespace host {

UnlitLook PropertyBlockOwner::Unlit(Color base) const {
    UnlitLook look;
    look.color = base;
    if (block_.IsEmpty()) return look;
    block_.GetColor(material_property::kColor, look.color);
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    // A block with only "emission" adds it in full; one with only a strength adds nothing, as the
    // emission is black.
    float strength = 1.0f;
    block_.GetColor(material_property::kEmission, emission);
    block_.GetFloat(material_property::kEmissionStrength, strength);
    look.emission = Vec3(emission.r, emission.g, emission.b) * strength;
    block_.GetFloat(material_property::kFlash, look.flash);
    return look;
}

}  // namespace host
