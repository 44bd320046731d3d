#pragma once
// Registration of the tween components: Tweenable and its members TweenActive, TweenAlpha,
// TweenPosition, TweenRotation and TweenScale, with their fields and designer-reachable operations.

namespace host {
class TypeRegistry;
}

namespace tween {

void RegisterTweenTypes(host::TypeRegistry& registry);

}  // namespace tween
