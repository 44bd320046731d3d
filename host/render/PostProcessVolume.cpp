/*
 * Copies a volume's look into plain settings, without the weight, which PostProcessBlend::Add
 * takes as a separate argument.
 */
#include "host/render/PostProcessVolume.h"

namespace host {

PostProcessSettings PostProcessVolume::Settings() const {
    PostProcessSettings s;
    s.saturation = saturation;
    s.contrast = contrast;
    s.tint = tint;
    s.vignette = vignette;
    s.vignetteColor = vignetteColor;
    s.bloom = bloom;
    s.bloomThreshold = bloomThreshold;
    return s;
}

}  // namespace host
