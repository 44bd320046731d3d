/*
 * Restarts the fade and the scale together, skipping a tween that is not set.
 */
#include "ui/UIClickCircle.h"

namespace ui {

void UIClickCircle::Show() {
    if (tween::TweenAlpha* alpha = tweenAlpha.Get()) alpha->ForceIn();
    if (tween::TweenScale* scale = tweenScale.Get()) scale->ForceIn();
}

}  // namespace ui
