#pragma once
// Registration of the effect components: the curve effects (alpha, intensity, rotation, scale),
// FXUtils, FXLineRendererCircle and FXCharacter.

namespace host {
class TypeRegistry;
}

namespace fx {

void RegisterFxTypes(host::TypeRegistry& registry);

}  // namespace fx
