#include "tween/TweenMPB.h"

#include "host/GameObject.h"

namespace tween {

void TweenMPB::OnCreate() {
    for (const auto& c : Object().Components())
        if (auto* owner = dynamic_cast<host::PropertyBlockOwner*>(c.get())) {
            renderer_ = c.get();
            owner_ = owner;
            break;
        }
    if (host::PropertyBlockOwner* r = Renderer()) r->GetPropertyBlock(mpb_);
}

// An id never names another component: while the renderer is there, the cast made when it was
// found still holds.
host::PropertyBlockOwner* TweenMPB::Renderer() const { return renderer_.Get() ? owner_ : nullptr; }

void TweenMPB::Apply(host::Vec4 v) {
    host::PropertyBlockOwner* r = Renderer();
    if (!r) return;
    r->GetPropertyBlock(mpb_);
    if (valueType == ValueType::Float) mpb_.SetFloat(valueName, v.x);
    else mpb_.SetColor(valueName, host::Color{v.x, v.y, v.z, v.w});
    r->SetPropertyBlock(mpb_);
}

}  // namespace tween
