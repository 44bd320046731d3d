#pragma once
// Drives one named shader property of its object's renderer (mesh, sprite, particles or line: the
// first found when created) through the renderer's property block. Each write reads the renderer's
// current block first, so values others set meanwhile survive. A state set before the first frame
// survives it; activation acts on out transitions too; onOutComplete fires before the removal steps.

#include <string>

#include "host/MathTypes.h"
#include "host/Refs.h"
#include "host/render/MaterialPropertyBlock.h"
#include "host/render/PropertyBlockOwner.h"
#include "tween/PropertyTween.h"
#include "tween/TweenFields.h"

namespace tween {

class TweenMPB : public PropertyTween<TweenMPB, host::Vec4>,
                 public TweenFields<host::Vec4>,
                 public ObjectActions,
                 public UnscaledTime,
                 public ChainedOut,
                 public ExternalTimes {
public:
    static constexpr TweenRules kRules{.activatesBothWays = true, .keepsEarlyState = true, .outEventFirst = true};

    // How the animated 4-vector is written: Float writes x alone as a float property; Color and
    // Vector both write (x, y, z, w) as an RGBA colour property.
    enum class ValueType { Float = 0, Color = 1, Vector = 2 };

    ValueType valueType = ValueType::Float;
    // The shader property driven ("flash", "emission", "color", ...).
    std::string valueName;

    TweenMPB() {
        valueIn = valueOut = host::Vec4{0.0f};
        timeIn = timeOut = 0.0f;
    }

protected:
    void OnCreate() override;

private:
    using Base = PropertyTween<TweenMPB, host::Vec4>;
    friend Base;

    host::PropertyBlockOwner* Renderer() const;
    void Apply(host::Vec4 v);

    host::Ref<host::Component> renderer_;
    host::PropertyBlockOwner* owner_ = nullptr;  // renderer_ as a property block owner
    host::MaterialPropertyBlock mpb_;
};

}  // namespace tween
