#pragma once
// The textures and fonts every frame draws with, made once at start-up on the CPU: the atlas of
// sprites and glyphs, the sprite names and the two fonts of assets/fonts/.

#include <string>
#include <vector>

#include "host/render/Font.h"
#include "host/render/SpriteLibrary.h"
#include "host/render/TextureAtlas.h"

namespace host {

struct DrawResources {
    TextureAtlas atlas;
    SpriteLibrary sprites;
    Font regular;  // fonts/DejaVuSans.ttf
    Font bold;     // fonts/DejaVuSans-Bold.ttf

    // Draws the sprites, bakes the fonts and packs the atlas. False when a font cannot be loaded or
    // the atlas overflows; sprites that cannot be read only add a line to `warnings`.
    bool Build(const std::string& assetsRoot, std::vector<std::string>& warnings, std::string& error);
};

}  // namespace host
