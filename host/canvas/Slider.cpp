#include "host/canvas/Slider.h"

#include <algorithm>
#include <cmath>

namespace host {

float Slider::Limit(float value) const {
    // A range authored upside down still limits to its two ends.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(value)) return minValue;
    return std::clamp(value, lo, hi);
}

// Limited on read as well: scene data and range changes bypass SetValue.
float Slider::Value() const { return Limit(value_); }

void Slider::SetValue(float value) {
    value_ = Limit(value);
    UpdateFill();
}

float Slider::NormalizedValue() const {
    const float span = maxValue - minValue;
    if (span == 0.0f) return 0.0f;
    return std::clamp((Value() - minValue) / span, 0.0f, 1.0f);
}

void Slider::OnCreate() { UpdateFill(); }

void Slider::UpdateFill() {
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = NormalizedValue();
    }
}

}  // namespace host
