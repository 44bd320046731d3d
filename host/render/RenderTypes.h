#pragma once
// Registration of the drawing components (Camera, MeshRenderer, Light, RenderSettings, LineRenderer,
// ParticleRenderer, Outline, PostProcessVolume) and of the Material data asset.

namespace host {

class TypeRegistry;

void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace host
