#pragma once
// Named values that override a renderer's material for that renderer alone, leaving the shared
// material untouched.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/MathTypes.h"

namespace host {

class MaterialPropertyBlock {
public:
    // Stores or replaces a value; a colour and a float may share a name.
    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, Color value);
    // False (and `out` untouched) when the block has no such value.
    bool GetFloat(std::string_view name, float& out) const;
    bool GetColor(std::string_view name, Color& out) const;
    void Clear();
    bool IsEmpty() const { return floats_.empty() && colors_.empty(); }

private:
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace host
