#pragma once
// A sprite drawn in a UI rectangle, tinted, optionally filled only in part (bars and radial timers).

#include <string>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/Reflection.h"

namespace host {

class TypeRegistry;

// How a part-filled image shows its fill: None draws it whole; Horizontal fills from the left,
// Vertical from the bottom, Radial clockwise from the top.
enum class ImageFillMethod { None, Horizontal, Vertical, Radial };

class Image : public Component {
public:
    std::string sprite;
    Color color;
    ImageFillMethod fillMethod = ImageFillMethod::None;
    // Whether the UI event system hit-tests this image.
    bool raycastTarget = true;

    // The shown fraction, always within 0..1.
    float FillAmount() const;
    // Stores the value limited to 0..1 (NaN counts as 0).
    void SetFillAmount(float amount);

private:
    friend void RegisterCanvasTypes(TypeRegistry& registry);
    float fillAmount_ = 1.0f;
};

template <>
struct EnumTraits<ImageFillMethod> {
    static const EnumInfo& Info();
};

}  // namespace host
