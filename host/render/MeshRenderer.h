#pragma once
// Draws a primitive mesh at its object's pose with a material, optionally overridden for this
// renderer alone by a property block.

#include <memory>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/Refs.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/PropertyBlockOwner.h"

namespace host {

// What a renderer draws with after its property block is applied over its material.
struct SurfaceLook {
    Color color;
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    float emissionStrength = 1.0f;
    float shininess = 0.3f;
    float rim = 0.35f;
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outline = 0.0f;
    float flash = 0.0f;
};

class MeshRenderer : public Component, public PropertyBlockOwner {
public:
    MeshKind mesh = MeshKind::Box;
    // Shape parameters; which ones a kind uses is listed with MeshKind.
    Vec3 size{1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    float tubeRadius = 0.15f;
    float toothDepth = 0.08f;
    float thickness = 0.05f;
    int teeth = 16;
    int segments = 24;
    // Empty: plain white.
    AssetRef<Material> material;

    MeshShape Shape() const;
    const AssetRef<Material>& GetMaterial() const { return material; }
    // Swaps the material; the property block stays.
    void SetMaterial(AssetRef<Material> value) { material = std::move(value); }

    // The material with the property block applied over it.
    SurfaceLook Look() const;
};

}  // namespace host
