#pragma once
// The look of the full-screen passes drawn over the 3D scene (before the UI), and how the settings
// of several post-processing volumes blend. Plain math, no GL.

#include "host/MathTypes.h"

namespace host {

class PostProcessVolume;

// The defaults change nothing.
struct PostProcessSettings {
    float saturation = 1.0f;  // 0 grey, 1 unchanged, above 1 more vivid
    float contrast = 1.0f;    // about mid-grey; 1 unchanged
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies the colour (rgb)
    float vignette = 0.0f;    // 0 to 1: how far the corners turn to vignetteColor
    Color vignetteColor{0.0f, 0.0f, 0.0f, 1.0f};
    float bloom = 0.0f;       // strength of the glow around parts brighter than bloomThreshold
    float bloomThreshold = 0.8f;

    // True when the passes would leave every pixel as it is, so they are skipped.
    bool IsNeutral() const;
};

// Settings of several volumes together: each one's settings lerped from the neutral ones by its
// weight (0 to 1), the differences from neutral added up. The vignette's colour and the bloom's
// threshold are averaged, weighted by how much vignette and bloom each volume brings.
class PostProcessBlend {
public:
    void Add(const PostProcessSettings& settings, float weight);
    void Add(const PostProcessVolume& volume);
    PostProcessSettings Result() const;

private:
    PostProcessSettings sum_;  // neutral plus the weighted differences
    Vec3 vignetteColor_{0.0f};
    float vignetteWeight_ = 0.0f;
    float bloomThreshold_ = 0.0f;
    float bloomWeight_ = 0.0f;
};

}  // namespace host
