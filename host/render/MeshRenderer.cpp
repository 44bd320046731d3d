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

SurfaceLook MeshRenderer::Look() const {
    SurfaceLook look;
    if (material) {
        look.color = material->color;
        look.emission = material->emission;
        look.shininess = material->shininess;
        look.rim = material->rim;
        look.outlineColor = material->outlineColor;
        look.outline = material->outline;
    }
    if (!block_.IsEmpty()) {
        block_.GetColor(material_property::kColor, look.color);
        block_.GetColor(material_property::kEmission, look.emission);
        block_.GetFloat(material_property::kShininess, look.shininess);
        block_.GetFloat(material_property::kRim, look.rim);
        block_.GetColor(material_property::kOutlineColor, look.outlineColor);
        block_.GetFloat(material_property::kOutline, look.outline);
    }
    return look;
}

}  // namespace host
