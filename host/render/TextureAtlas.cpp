/*
 * Gathers images and composes them into one RGBA pixel buffer. Add only queues an image and hands
 * out an id with an empty region; Pack then finds places with stb_rect_pack, fills in the regions
 * and copies the rows. Ids stay the same through packing, so callers can keep them from the start.
 */
#include "host/render/TextureAtlas.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// Space between images, so filtering and smaller mip levels do not pick up a neighbour.
constexpr int kPadding = 4;

}  // namespace

int TextureAtlas::Add(int width, int height, std::vector<uint8_t> rgba) {
    pending_.push_back({std::max(width, 0), std::max(height, 0), std::move(rgba)});
    regions_.emplace_back();
    return static_cast<int>(regions_.size() - 1);
}

bool TextureAtlas::Pack() {
    std::vector<stbrp_rect> rects(pending_.size());
    for (size_t i = 0; i < pending_.size(); ++i) {
        rects[i] = stbrp_rect{};
        rects[i].id = static_cast<int>(i);
        rects[i].w = pending_[i].width + kPadding;
        rects[i].h = pending_[i].height + kPadding;
    }
    // With fewer nodes than the target's width, stb_rect_pack rounds widths up and wastes space.
    std::vector<stbrp_node> nodes(static_cast<size_t>(width_));
    stbrp_context context;
    stbrp_init_target(&context, width_ - kPadding, height_ - kPadding, nodes.data(), static_cast<int>(nodes.size()));
    const bool all = rects.empty() || stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;

    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    for (const stbrp_rect& r : rects) {
        if (!r.was_packed) continue;
        const Pending& p = pending_[static_cast<size_t>(r.id)];
        // The id indexes both lists, which line up only until Pack clears pending_; hence one Pack
        // after the last Add.
        AtlasRegion& region = regions_[static_cast<size_t>(r.id)];
        // The padding lies left and above; the reduced target leaves it at the right and bottom
        // edges. A 10-pixel image at r.x = 0 fills x 4 to 13, and a rect at 14 starts its pixels
        // at 18.
        region.x = r.x + kPadding;
        region.y = r.y + kPadding;
        region.width = p.width;
        region.height = p.height;
        // Half a texel in, so bilinear filtering at the edges stays inside the image.
        region.uvTopLeft = {(region.x + 0.5f) / width_, (region.y + 0.5f) / height_};
        region.uvBottomRight = {(region.x + p.width - 0.5f) / width_, (region.y + p.height - 0.5f) / height_};
        // Too few bytes: the region stays valid but its pixels remain transparent.
        if (p.rgba.size() < static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4) continue;
        for (int row = 0; row < p.height; ++row)
            std::memcpy(&pixels_[(static_cast<size_t>(region.y + row) * width_ + region.x) * 4],
                        &p.rgba[static_cast<size_t>(row) * p.width * 4], static_cast<size_t>(p.width) * 4);
    }
    pending_.clear();
    return all;
}

}  // namespace host
