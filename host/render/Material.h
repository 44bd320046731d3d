#pragma once
// How a mesh looks: a data asset shared by every renderer that uses it (assets/data/materials/).

#include "host/DataAsset.h"
#include "host/MathTypes.h"

namespace host {

class Material : public DataAsset {
public:
    // Base colour; an alpha below 1 draws the mesh see-through.
    Color color;
    // Light the surface gives off by itself (rgb, added after lighting), times emissionStrength.
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    float emissionStrength = 1.0f;
    // 0 matte to 1 glossy: the size and strength of the highlight.
    float shininess = 0.3f;
    // Strength of the soft light along the silhouette.
    float rim = 0.35f;
    // A band along the silhouette painted in outlineColor (rgb), 0 none to 1 solid: keeps small or
    // pale objects readable against a backdrop of their own brightness.
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outline = 0.0f;
    // 0 to 1: mixes the whole surface towards white, for a hit or a pick-up.
    float flash = 0.0f;
};

// Property names a renderer's property block can override ("color", "emission" and
// "outlineColor" are colours, the others floats); other names are stored and ignored by drawing.
// Sprites, particles and lines read "color", "emission", "emissionStrength" and "flash".
namespace material_property {
inline constexpr const char* kColor = "color";
inline constexpr const char* kEmission = "emission";
inline constexpr const char* kEmissionStrength = "emissionStrength";
inline constexpr const char* kFlash = "flash";
inline constexpr const char* kShininess = "shininess";
inline constexpr const char* kRim = "rim";
inline constexpr const char* kOutlineColor = "outlineColor";
inline constexpr const char* kOutline = "outline";
}  // namespace material_property

}  // namespace host
