#pragma once
// A value within a range, shown by stretching a fill rectangle across the slider.

#include "host/Component.h"
#include "host/Refs.h"
#include "host/canvas/RectTransform.h"

namespace host {

class TypeRegistry;

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    // Its right anchor follows the value from 0 (at minValue) to 1 (at maxValue); may be empty.
    Ref<RectTransform> fillRect;

    // Always within the range.
    float Value() const;
    // Stores the value limited to the range (NaN counts as minValue) and updates the fill.
    void SetValue(float value);
    // The value as a fraction of the range; 0 for an empty range.
    float NormalizedValue() const;

protected:
    void OnCreate() override;

private:
    friend void RegisterCanvasTypes(TypeRegistry& registry);
    float Limit(float value) const;
    void UpdateFill();
    float value_ = 0.0f;
};

}  // namespace host
