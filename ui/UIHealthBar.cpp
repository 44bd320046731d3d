/*
 * Finds the slider lazily, so SetValue also works without one and then just stores the value.
 */
#include "ui/UIHealthBar.h"

#include <algorithm>

#include "host/canvas/Slider.h"

namespace ui {

host::Slider* UIHealthBar::Slider() {
    if (!slider_) slider_ = GetComponent<host::Slider>();
    return slider_.Get();
}

void UIHealthBar::SetValue(float value) {
    value_ = std::clamp(value, 0.0f, 1.0f);
    if (host::Slider* s = Slider()) s->SetValue(value);
}

}  // namespace ui
