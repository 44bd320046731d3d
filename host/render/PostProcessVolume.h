#pragma once
// A post-processing volume: colour grading (saturation, contrast, tint), a vignette and bloom over
// the whole 3D scene, the UI untouched. Every active, enabled volume counts, blended by its weight
// (see PostProcessBlend); with no volume, or all of them at weight 0, the passes are skipped.

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/render/PostProcessSettings.h"

namespace host {

class PostProcessVolume : public Component {
public:
    // 0 (no effect) to 1 (its settings in full).
    float weight = 1.0f;
    // As PostProcessSettings; the defaults change nothing.
    float saturation = 1.0f;
    float contrast = 1.0f;
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    float vignette = 0.0f;
    Color vignetteColor{0.0f, 0.0f, 0.0f, 1.0f};
    float bloom = 0.0f;
    float bloomThreshold = 0.8f;

    float Weight() const { return weight; }
    void SetWeight(float value) { weight = value; }
    float Saturation() const { return saturation; }
    void SetSaturation(float value) { saturation = value; }
    float Contrast() const { return contrast; }
    void SetContrast(float value) { contrast = value; }
    Color Tint() const { return tint; }
    void SetTint(Color value) { tint = value; }
    float Vignette() const { return vignette; }
    void SetVignette(float value) { vignette = value; }
    Color VignetteColor() const { return vignetteColor; }
    void SetVignetteColor(Color value) { vignetteColor = value; }
    float Bloom() const { return bloom; }
    void SetBloom(float value) { bloom = value; }
    float BloomThreshold() const { return bloomThreshold; }
    void SetBloomThreshold(float value) { bloomThreshold = value; }

    PostProcessSettings Settings() const;
};

}  // namespace host
