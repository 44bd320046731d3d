#pragma once
// Layer test against a 32-bit mask.

#include <cstdint>

namespace util {

struct LayerMaskUtils {
    // Bit (layer & 31) of the mask is set and the masked value, read as a signed 32-bit integer,
    // is positive: layers 0..30 test their bit, layer 31 never counts.
    static bool Includes(int32_t layerMask, int layer) {
        const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
        return static_cast<int32_t>(static_cast<uint32_t>(layerMask) & bit) > 0;
    }
};

}  // namespace util
