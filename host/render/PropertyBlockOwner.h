#pragma once
// The property block that every kind of renderer (mesh, sprite, particles, line) carries: named
// values that override how it draws for it alone. Read the block, change one value and write it
// back to keep the values others have set.

#include <string_view>

#include "host/MathTypes.h"
#include "host/render/MaterialPropertyBlock.h"

namespace host {

// What a renderer without lighting (sprite, particles, line) draws with.
struct UnlitLook {
    Color color;
    Vec3 emission{0.0f};  // added to the colour, already times the strength
    float flash = 0.0f;   // 0 to 1 towards white
};

class PropertyBlockOwner {
public:
    // Copies the block out, to change it and write it back with SetPropertyBlock.
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void SetPropertyColor(std::string_view name, Color value) { block_.SetColor(name, value); }
    void SetPropertyFloat(std::string_view name, float value) { block_.SetFloat(name, value); }
    // Back to the renderer's own look.
    void ClearPropertyBlock() { block_.Clear(); }
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }

    // The block's "color" (else `base`), "emission" times "emissionStrength" and "flash".
    UnlitLook Unlit(Color base) const;

protected:
    ~PropertyBlockOwner() = default;

private:
    MaterialPropertyBlock block_;
};

}  // namespace host
