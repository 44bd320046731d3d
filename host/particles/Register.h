#pragma once
// Registers the particle and cloth components: ParticleSystem, Cloth.

namespace host {

class TypeRegistry;

void RegisterParticleTypes(TypeRegistry& registry);

}  // namespace host
