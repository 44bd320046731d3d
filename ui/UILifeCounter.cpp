/*
 * Writes a count to its label and replays the icon's tween on a drop: 3 to 2 plays it, 0 to 3 does
 * not.
 */
#include "ui/UILifeCounter.h"

#include <string>

#include "host/canvas/Text.h"
#include "tween/TweenScale.h"

namespace ui {

void UILifeCounter::SetCount(int value) {
    if (value < count_)
        if (tween::TweenScale* scale = icon.Get()) scale->ForceIn();
    count_ = value;
    if (host::Text* label = text.Get()) label->SetText(std::to_string(value));
}

}  // namespace ui
