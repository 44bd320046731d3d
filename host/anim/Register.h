#pragma once
// Registration of the animation types: the AnimatorController data asset and the Animator component.

namespace host {

class TypeRegistry;

void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace host
