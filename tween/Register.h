#pragma once
// Registration of the tween components: Tweenable and its members TweenActive, TweenAlpha,
// TweenPosition, TweenRotation and TweenScale, and the members that share its shape (TweenColor,
// TweenMPB, TweenMaterial, TweenAudioPitch, TweenAudioVolume, TweenIntensity, TweenOutlineWidth,
// TweenPPVWeight, TweenParticleEmission), with their fields and designer-reachable operations.

namespace host {
class TypeRegistry;
}

namespace tween {

void RegisterTweenTypes(host::TypeRegistry& registry);

}  // namespace tween
