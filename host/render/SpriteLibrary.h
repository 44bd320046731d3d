#pragma once
// Sprites by name: the built-in ones drawn in code at start-up ("white", "circle", "soft", "ring",
// "rounded", "bar", "heart", "star", "sparkle", "emoji_kiss", "emoji_happy", "emoji_sad") and every
// PNG file of assets/sprites/ (named by its file name without ".png"; a file wins over a built-in
// sprite of the same name).

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/MathTypes.h"
#include "host/render/TextureAtlas.h"

namespace host {

struct Sprite {
    int region = -1;     // in the atlas
    Vec2 size{0.0f};     // pixels
    // Nine-slice borders in pixels (left, bottom, right, top) that keep their size when the sprite
    // is stretched; all 0 for a sprite that stretches whole.
    Vec4 border{0.0f};
};

class SpriteLibrary {
public:
    // Draws the built-in sprites and loads the PNG files into `atlas` (before it is packed). Files
    // that cannot be read are skipped, each with one line in `warnings`.
    void Build(const std::string& assetsRoot, TextureAtlas& atlas, std::vector<std::string>& warnings);
    // Null for an unknown name.
    const Sprite* Find(std::string_view name) const;
    // The solid white sprite, for plain rectangles and lines.
    const Sprite& White() const { return *Find("white"); }

private:
    std::unordered_map<std::string, Sprite> sprites_;
};

// The RGBA pixels of a built-in sprite (top row first), or empty for an unknown name; `size` and
// `border` describe it.
std::vector<uint8_t> DrawBuiltInSprite(std::string_view name, int& size, Vec4& border);
// Names of the built-in sprites.
const std::vector<std::string>& BuiltInSpriteNames();

}  // namespace host
