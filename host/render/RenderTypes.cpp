/*
 * Describes the rendering components and Material to the type registry, so that their values can
 * be reached by name. Each Add starts a chain for one type: Field binds a name to a data member,
 * Property to a getter and setter, and Op to a method. A Range stands right after the field it
 * belongs to, so keep the two together when moving lines.
 */
#include "host/render/RenderTypes.h"

#include "host/Reflection.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/LineRenderer.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Outline.h"
#include "host/render/ParticleRenderer.h"
#include "host/render/PostProcessVolume.h"
#include "host/render/RenderSettings.h"

namespace host {

void RegisterRenderTypes(TypeRegistry& registry) {
    // The strings are separate from the C++ names: renaming a member leaves them as they are,
    // while changing a string changes what users of the registry must ask for.
    registry.Add<Material>("Material")
        .Field("color", &Material::color)
        .Field("emission", &Material::emission)
        .Field("emissionStrength", &Material::emissionStrength)
        .Field("shininess", &Material::shininess)
        .Field("rim", &Material::rim)
        .Field("outlineColor", &Material::outlineColor)
        .Field("outline", &Material::outline)
        .Field("flash", &Material::flash);
    // The angle stays clear of 0 and 180 degrees, where a perspective projection breaks down, and
    // the near plane stays above 0 for the same reason.
    registry.Add<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Range(1, 179)
        .Field("nearClip", &Camera::nearClip)
        .Range(0.0001, 100000)
        .Field("farClip", &Camera::farClip)
        .Range(0.001, 1000000)
        .Field("clearColor", &Camera::clearColor)
        .Field("isMain", &Camera::isMain);
    registry.Add<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("size", &MeshRenderer::size)
        .Field("radius", &MeshRenderer::radius)
        .Field("height", &MeshRenderer::height)
        .Field("tubeRadius", &MeshRenderer::tubeRadius)
        .Field("toothDepth", &MeshRenderer::toothDepth)
        .Field("thickness", &MeshRenderer::thickness)
        .Field("teeth", &MeshRenderer::teeth)
        .Range(0, 1000)
        .Field("segments", &MeshRenderer::segments)
        .Range(0, 4096)
        .Field("material", &MeshRenderer::material)
        .Op("ClearPropertyBlock", &MeshRenderer::ClearPropertyBlock);
    // The range is given for the field; the property goes through SetIntensity instead.
    registry.Add<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Range(0, 1000)
        .Property("Intensity", &Light::Intensity, &Light::SetIntensity);
    // ClearPropertyBlock is inherited, so this pointer has the type of a PropertyBlockOwner
    // member, which Op has to accept.
    registry.Add<ParticleRenderer>("ParticleRenderer")
        .Field("sprite", &ParticleRenderer::sprite)
        .Field("sortingOrder", &ParticleRenderer::sortingOrder)
        .Op("ClearPropertyBlock", &ParticleRenderer::ClearPropertyBlock);
    // "width" and "Width" differ only in case: the first is the member itself, the second its
    // accessors. The colour is offered as a field alone.
    registry.Add<Outline>("Outline")
        .Field("width", &Outline::width)
        .Field("widthInPixels", &Outline::widthInPixels)
        .Field("color", &Outline::color)
        .Property("Width", &Outline::Width, &Outline::SetWidth)
        .Property("WidthInPixels", &Outline::WidthInPixels, &Outline::SetWidthInPixels);
    using PPV = PostProcessVolume;
    // No ranges here: PostProcessBlend limits the values when volumes are combined. A new setting
    // needs a line here and also a place in PostProcessSettings, PostProcessVolume::Settings,
    // PostProcessBlend::Add and IsNeutral.
    registry.Add<PPV>("PostProcessVolume")
        .Field("weight", &PPV::weight)
        .Field("saturation", &PPV::saturation)
        .Field("contrast", &PPV::contrast)
        .Field("tint", &PPV::tint)
        .Field("vignette", &PPV::vignette)
        .Field("vignetteColor", &PPV::vignetteColor)
        .Field("bloom", &PPV::bloom)
        .Field("bloomThreshold", &PPV::bloomThreshold)
        .Property("Weight", &PPV::Weight, &PPV::SetWeight)
        .Property("Saturation", &PPV::Saturation, &PPV::SetSaturation)
        .Property("Contrast", &PPV::Contrast, &PPV::SetContrast)
        .Property("Vignette", &PPV::Vignette, &PPV::SetVignette)
        .Property("Bloom", &PPV::Bloom, &PPV::SetBloom)
        .Property("BloomThreshold", &PPV::BloomThreshold, &PPV::SetBloomThreshold);
    registry.Add<RenderSettings>("RenderSettings").Field("ambientColor", &RenderSettings::ambientColor);
    // "PositionCount" has no field of the same name; it is reached only through its getter and
    // setter, next to the "positions" field.
    registry.Add<LineRenderer>("LineRenderer")
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("positions", &LineRenderer::positions)
        .Field("loop", &LineRenderer::loop)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("color", &LineRenderer::color)
        .Property("WidthMultiplier", &LineRenderer::WidthMultiplier, &LineRenderer::SetWidthMultiplier)
        .Property("PositionCount", &LineRenderer::PositionCount, &LineRenderer::SetPositionCount)
        .Property("Loop", &LineRenderer::Loop, &LineRenderer::SetLoop)
        .Property("UseWorldSpace", &LineRenderer::UseWorldSpace, &LineRenderer::SetUseWorldSpace)
        .Op("ClearPropertyBlock", &LineRenderer::ClearPropertyBlock);
}

}  // namespace host
