#pragma once
// A health value 0..1 shown on the slider of the same object.

#include "host/Component.h"
#include "host/Refs.h"

namespace host {
class Slider;
}

namespace ui {

class UIHealthBar : public host::Component {
public:
    // The slider on this object, looked up on first use and kept.
    host::Slider* Slider();
    float Value() const { return value_; }
    // Stores the value limited to 0..1 and hands the slider the unlimited value.
    void SetValue(float value);

private:
    host::Ref<host::Slider> slider_;
    float value_ = 0.0f;
};

}  // namespace ui
