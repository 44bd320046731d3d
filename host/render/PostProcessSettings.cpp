/*
 * Blends the settings of several volumes into one and tells whether the result would change the
 * picture. PostProcessBlend starts from neutral settings; each Add puts weighted differences on
 * top, and Result limits the sums and divides out the averages. Limits that depend on the total
 * wait until Result, so the order of the volumes does not matter beyond rounding.
 */
#include "host/render/PostProcessSettings.h"

#include <algorithm>
#include <cmath>

#include "host/render/PostProcessVolume.h"

namespace host {

namespace {

// Differences this small do not change an 8-bit pixel.
constexpr float kUnseen = 1e-4f;

bool Near(float a, float b) { return std::fabs(a - b) < kUnseen; }

// Replaces NaN and infinity, since a single one would spoil the running sums for all volumes.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// The vignette's colour and the bloom's threshold are not compared, as they have no effect without
// vignette or bloom.
bool PostProcessSettings::IsNeutral() const {
    return Near(saturation, 1.0f) && Near(contrast, 1.0f) && Near(tint.r, 1.0f) && Near(tint.g, 1.0f) &&
           Near(tint.b, 1.0f) && vignette < kUnseen && bloom < kUnseen;
}

// Looks only at the settings and the weight; whether the volume is enabled is for the caller to
// check.
void PostProcessBlend::Add(const PostProcessVolume& volume) { Add(volume.Settings(), volume.weight); }

void PostProcessBlend::Add(const PostProcessSettings& s, float weight) {
    const float w = std::clamp(Finite(weight, 0.0f), 0.0f, 1.0f);
    if (!(w > 0.0f)) return;
    const PostProcessSettings neutral;
    // Saturation 0 at weight 0.5 takes 1 down to 0.5. Two such volumes at weight 1 reach -1, which
    // Result raises to 0.
    sum_.saturation += w * (Finite(s.saturation, 1.0f) - neutral.saturation);
    sum_.contrast += w * (Finite(s.contrast, 1.0f) - neutral.contrast);
    sum_.tint.r += w * (Finite(s.tint.r, 1.0f) - 1.0f);
    sum_.tint.g += w * (Finite(s.tint.g, 1.0f) - 1.0f);
    sum_.tint.b += w * (Finite(s.tint.b, 1.0f) - 1.0f);
    const float vignette = w * std::clamp(Finite(s.vignette, 0.0f), 0.0f, 1.0f);
    sum_.vignette += vignette;
    vignetteColor_ += vignette * Vec3(s.vignetteColor.r, s.vignetteColor.g, s.vignetteColor.b);
    vignetteWeight_ += vignette;
    const float bloom = w * std::max(Finite(s.bloom, 0.0f), 0.0f);
    sum_.bloom += bloom;
    bloomThreshold_ += bloom * Finite(s.bloomThreshold, neutral.bloomThreshold);
    bloomWeight_ += bloom;
}

PostProcessSettings PostProcessBlend::Result() const {
    PostProcessSettings r = sum_;
    r.saturation = std::max(r.saturation, 0.0f);
    r.contrast = std::max(r.contrast, 0.0f);
    r.tint = {std::max(r.tint.r, 0.0f), std::max(r.tint.g, 0.0f), std::max(r.tint.b, 0.0f), 1.0f};
    r.vignette = std::min(r.vignette, 1.0f);
    if (vignetteWeight_ > 0.0f) {
        const Vec3 c = vignetteColor_ / vignetteWeight_;
        r.vignetteColor = {c.x, c.y, c.z, 1.0f};
    }
    // Bloom 1 at threshold 0.8 with bloom 3 at 0.4 gives (0.8 + 1.2) / 4 = 0.5. Without any bloom
    // the default threshold stays and nothing is divided by 0.
    if (bloomWeight_ > 0.0f) r.bloomThreshold = std::clamp(bloomThreshold_ / bloomWeight_, 0.0f, 1.0f);
    return r;
}

}  // namespace host
