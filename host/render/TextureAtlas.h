#pragma once
// Many small images packed into one RGBA texture, so the 2D drawing of a frame (sprites, text,
// particles, lines) binds a single texture.

#include <cstdint>
#include <vector>

#include "host/MathTypes.h"

namespace host {

struct AtlasRegion {
    int x = 0, y = 0, width = 0, height = 0;  // pixels, y down from the top row
    Vec2 uvTopLeft{0.0f};
    Vec2 uvBottomRight{0.0f};
};

class TextureAtlas {
public:
    TextureAtlas(int width = 2048, int height = 2048) : width_(width), height_(height) {}

    // Queues an image of straight-alpha RGBA rows, top row first; returns its id.
    int Add(int width, int height, std::vector<uint8_t> rgba);
    // Places every queued image and composes the texture, once, after the last Add; false when
    // they do not all fit (the ones that do not fit get an empty region).
    bool Pack();
    const AtlasRegion& Region(int id) const { return regions_[static_cast<size_t>(id)]; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // RGBA rows, top row first, valid after Pack.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

private:
    struct Pending {
        int width, height;
        std::vector<uint8_t> rgba;
    };
    int width_, height_;
    std::vector<Pending> pending_;
    std::vector<AtlasRegion> regions_;
    std::vector<uint8_t> pixels_;
};

}  // namespace host
