#pragma once
// A TrueType font baked at start-up into the texture atlas as signed-distance glyphs, which stay
// sharp at every size, and the layout of text into glyph boxes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/MathTypes.h"
#include "host/render/TextureAtlas.h"

namespace host {

// One glyph placed by Layout: its box (y up) and its image in the atlas.
struct PlacedGlyph {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    int region = -1;
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads the font file and queues its glyphs (Latin-1 and a few symbols) into `atlas`.
    bool Load(const std::string& path, TextureAtlas& atlas, std::string& error);
    bool Loaded() const;

    // Lays `utf8` out with a character height of `size` (ascender to descender). The block of lines
    // is centred vertically on y = 0. Each line is placed in a box `boxWidth` wide centred on x = 0,
    // at `align` across it (0 left, 0.5 centre, 1 right); words move to a new line where a line would
    // overflow the box. With `boxWidth` 0 nothing wraps and lines are aligned on x = 0. Line breaks
    // ("\n") are kept; characters the font lacks show as "?".
    void Layout(std::string_view utf8, float size, float align, float boxWidth, std::vector<PlacedGlyph>& out) const;
    // Width of one line of text at `size`, without wrapping.
    float Measure(std::string_view utf8, float size) const;
    // Distance between baselines at `size`.
    float LineHeight(float size) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The code points of a UTF-8 string; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace host
