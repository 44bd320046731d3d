/*
 * Supplies the outline's own steps of a transition: writing the width, enabling at the start and
 * removal at the end.
 */
#include "tween/TweenOutlineWidth.h"

namespace tween {

host::Outline* TweenOutlineWidth::Outline() {
    if (!outline_) outline_ = GetComponent<host::Outline>();
    return outline_.Get();
}

void TweenOutlineWidth::Apply(float v) {
    if (host::Outline* outline = Outline()) outline->SetWidth(v);
}

void TweenOutlineWidth::Activate() {
    if (!enableWhenIn) return;
    if (host::Outline* outline = Outline()) outline->SetEnabled(true);
}

// The two flags act independently: the object can be deactivated even when it has no outline.
void TweenOutlineWidth::RemoveWhenOut() {
    if (disableWhenOut)
        if (host::Outline* outline = Outline()) outline->SetEnabled(false);
    if (disactiveWhenOut) Object().SetActive(false);
}

}  // namespace tween
