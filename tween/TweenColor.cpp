/*
 * Writes one colour to whichever of the three targets exist, scaled with multiplier by a single
 * origin they share.
 */
#include "tween/TweenColor.h"

namespace tween {

void TweenColor::OnCreate() {
    textUI_ = GetComponent<host::Text>();
    text_ = GetComponent<host::WorldText>();
    image_ = GetComponent<host::Image>();
    // Each present target overwrites the origin: the last one gives it.
    if (auto* t = textUI_.Get()) originValue_ = t->color;
    if (auto* t = text_.Get()) originValue_ = t->color;
    if (auto* i = image_.Get()) originValue_ = i->color;
}

void TweenColor::Apply(host::Color c) {
    // The origin is fixed at creation, so repeated writes do not compound: 0.5 on an origin of 0.8
    // gives 0.4 each time.
    if (multiplier) c = {c.r * originValue_.r, c.g * originValue_.g, c.b * originValue_.b, c.a * originValue_.a};
    if (auto* t = textUI_.Get()) t->color = c;
    if (auto* t = text_.Get()) t->color = c;
    if (auto* i = image_.Get()) i->color = c;
}

}  // namespace tween
