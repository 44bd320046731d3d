#pragma once
// A text label drawn in a UI rectangle, centred vertically.

#include <string>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/Reflection.h"

namespace host {

enum class HorizontalAlignment { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    Color color;
    // Character height in canvas units.
    int fontSize = 32;
    HorizontalAlignment alignment = HorizontalAlignment::Center;

    std::string GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }
};

template <>
struct EnumTraits<HorizontalAlignment> {
    static const EnumInfo& Info();
};

}  // namespace host
