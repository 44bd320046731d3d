#include "host/canvas/Image.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
float Fraction(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// Limited on read as well: scene data writes the field directly.
float Image::FillAmount() const { return Fraction(fillAmount_); }

void Image::SetFillAmount(float amount) { fillAmount_ = Fraction(amount); }

}  // namespace host
