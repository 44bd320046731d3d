/*
 * Queues the sprites and then both fonts in one atlas and packs it last, since Pack places what
 * was queued before it; a font that fails to load ends the build before packing.
 */
#include "host/render/DrawResources.h"

namespace host {

bool DrawResources::Build(const std::string& assetsRoot, std::vector<std::string>& warnings, std::string& error) {
    sprites.Build(assetsRoot, atlas, warnings);
    if (!regular.Load(assetsRoot + "/fonts/DejaVuSans.ttf", atlas, error)) return false;
    if (!bold.Load(assetsRoot + "/fonts/DejaVuSans-Bold.ttf", atlas, error)) return false;
    if (!atlas.Pack()) {
        error = "the sprites and glyphs do not fit into one " + std::to_string(atlas.Width()) + "x" +
                std::to_string(atlas.Height()) + " texture";
        return false;
    }
    return true;
}

}  // namespace host
