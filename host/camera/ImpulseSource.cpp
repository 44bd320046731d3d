/*
 * Hands a shake request to CameraBrain, which ages it and moves the camera.
 */
#include "host/camera/ImpulseSource.h"

#include "host/Engine.h"
#include "host/camera/CameraBrain.h"

namespace host {

// The three settings are read at the call, so later changes leave running shakes alone.
void ImpulseSource::GenerateImpulse() { GetEngine().Service<CameraBrain>().AddImpulse(amplitude, frequency, duration); }

}  // namespace host
