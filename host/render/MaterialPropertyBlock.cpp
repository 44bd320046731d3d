/*
 * Keeps named floats and colours in two separate lists through one pair of templates: Store writes
 * an entry, and Fetch reports by its return value whether it found one.
 */
#include "host/render/MaterialPropertyBlock.h"

namespace host {

namespace {

template <typename T>
void Store(std::vector<std::pair<std::string, T>>& list, std::string_view name, T value) {
    // The scan keeps names unique within a list: setting "flash" to 0.2 and then 0.8 leaves one
    // entry of 0.8, so Fetch can stop at its first match.
    for (auto& [key, v] : list)
        if (key == name) {
            v = value;
            return;
        }
    list.emplace_back(std::string(name), value);
}

template <typename T>
bool Fetch(const std::vector<std::pair<std::string, T>>& list, std::string_view name, T& out) {
    for (const auto& [key, v] : list)
        if (key == name) {
            out = v;
            return true;
        }
    return false;
}

}  // namespace

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) { Store(floats_, name, value); }
void MaterialPropertyBlock::SetColor(std::string_view name, Color value) { Store(colors_, name, value); }
bool MaterialPropertyBlock::GetFloat(std::string_view name, float& out) const { return Fetch(floats_, name, out); }
bool MaterialPropertyBlock::GetColor(std::string_view name, Color& out) const { return Fetch(colors_, name, out); }

void MaterialPropertyBlock::Clear() {
    floats_.clear();
    colors_.clear();
}

}  // namespace host
