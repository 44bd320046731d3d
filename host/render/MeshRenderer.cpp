/*
 * Gathers what is needed to draw one mesh: Shape collects the component's loose parameters into a
 * normalized shape, and Look layers material and property block into one set of values. Both are
 * worked out anew on each call, so edits to fields or material show up at the next one.
 */
#include "host/render/MeshRenderer.h"

namespace host {

MeshShape MeshRenderer::Shape() const {
    MeshShape s;
    s.kind = mesh;
    s.size = size;
    s.radius = radius;
    s.height = height;
    s.tubeRadius = tubeRadius;
    s.toothDepth = toothDepth;
    s.thickness = thickness;
    s.teeth = teeth;
    s.segments = segments;
    return s.Normalized();
}

// Three layers in order: SurfaceLook's defaults, the material if there is one, then the block.
SurfaceLook MeshRenderer::Look() const {
    SurfaceLook look;
    if (material) {
        look.color = material->color;
        look.emission = material->emission;
        look.emissionStrength = material->emissionStrength;
        look.shininess = material->shininess;
        look.rim = material->rim;
        look.outlineColor = material->outlineColor;
        look.outline = material->outline;
        look.flash = material->flash;
    }
    const MaterialPropertyBlock& block = PropertyBlock();
    if (!block.IsEmpty()) {
        // The getters leave their target alone when a name is not set, so their results can be
        // ignored and the material's value stays.
        block.GetColor(material_property::kColor, look.color);
        block.GetColor(material_property::kEmission, look.emission);
        block.GetFloat(material_property::kEmissionStrength, look.emissionStrength);
        block.GetFloat(material_property::kShininess, look.shininess);
        block.GetFloat(material_property::kRim, look.rim);
        block.GetColor(material_property::kOutlineColor, look.outlineColor);
        block.GetFloat(material_property::kOutline, look.outline);
        block.GetFloat(material_property::kFlash, look.flash);
    }
    return look;
}

}  // namespace host
