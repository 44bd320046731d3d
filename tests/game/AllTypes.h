/*
 * Hands the one global type registry to each host, tween, audio, game and UI module in turn, so
 * that scene data naming a component type can become live objects. It has to run before a test
 * loads a level scene. The function is inline so that several test files can include this header.
 */
#pragma once
// Registers every type the level scenes use, for tests that load them without the app.

#include "audio/Register.h"
#include "game/CameraTypes.h"
#include "game/Register.h"
#include "host/anim/Register.h"
#include "host/audio/AudioTypes.h"
#include "host/camera/Register.h"
#include "host/canvas/CanvasTypes.h"
#include "host/particles/Register.h"
#include "host/physics/Register.h"
#include "host/render/RenderTypes.h"
#include "tween/Register.h"
#include "ui/Register.h"

namespace gametest {

inline void RegisterLevelTypes() {
    host::TypeRegistry& r = host::TypeRegistry::Global();
    host::RegisterAnimationTypes(r);
    host::RegisterAudioHostTypes(r);
    host::RegisterVirtualCameraTypes(r);
    host::RegisterCanvasTypes(r);
    host::RegisterParticleTypes(r);
    host::RegisterPhysicsTypes(r);
    host::RegisterRenderTypes(r);
    tween::RegisterTweenTypes(r);
    audio::RegisterAudioTypes(r);
    game::RegisterCameraTypes(r);
    game::RegisterGameTypes(r);
    ui::RegisterUiTypes(r);
}

}  // namespace gametest
