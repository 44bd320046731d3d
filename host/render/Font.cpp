/*
 * Turns a TrueType file into signed-distance glyph images in the atlas and lays out text as boxes
 * that refer to them. Load must come first: it picks the code points, has DistanceField draw each
 * one, and keeps the metrics at one baked height in Impl. Layout and Measure decode UTF-8, add up
 * advances and kerning in baked pixels, and scale the result to the wanted size at the end. Code
 * points that were not baked go through the '?' glyph, so Load insists on having one.
 */
#include "host/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace host {

namespace {

// Glyphs are baked this many pixels tall; the distance field covers kPad pixels around each one.
constexpr float kBakeHeight = 48.0f;
constexpr int kPad = 6;
// The distance field is taken from a glyph drawn this many times finer, which is far quicker than
// measuring the distance to the outline's curves for every pixel.
constexpr int kFine = 2;

struct GlyphInfo {
    // Stays -1 for a glyph with nothing to draw, such as a space, which then only moves the pen.
    int region = -1;
    // Box relative to the pen at the baked height, y up.
    Vec2 min{0.0f}, max{0.0f};
    float advance = 0.0f;
};

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }

// Squared distance transform of one row or column (Felzenszwalb and Huttenlocher): d[i] becomes
// the least (i - j)^2 + f[j] over all j.
void Transform1D(const float* f, int n, float* d, int* v, float* z) {
    // Keeps the lower envelope of the parabolas (i - j)^2 + f[j]: v[0..k] holds the columns of
    // those still on it, and z[k] to z[k + 1] the stretch where parabola v[k] is the lowest. The
    // caller gives v room for n entries and z for n + 1.
    int k = 0;
    v[0] = 0;
    z[0] = -1e20f;
    z[1] = 1e20f;
    for (int q = 1; q < n; ++q) {
        // Where the parabola at q crosses the last kept one; right of s the new one is lower.
        float s = ((f[q] + static_cast<float>(q * q)) - (f[v[k]] + static_cast<float>(v[k] * v[k]))) /
                  static_cast<float>(2 * q - 2 * v[k]);
        // The last parabola is hidden once the new one undercuts it before its own stretch begins.
        // k can't drop below 0: with f at most 1e20 and a divisor of at least 2, s stays above
        // z[0] = -1e20.
        while (s <= z[k]) {
            --k;
            s = ((f[q] + static_cast<float>(q * q)) - (f[v[k]] + static_cast<float>(v[k] * v[k]))) /
                static_cast<float>(2 * q - 2 * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e20f;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q)) ++k;
        d[q] = static_cast<float>((q - v[k]) * (q - v[k])) + f[v[k]];
    }
}

// Squared distance from every pixel to the nearest pixel where `target` holds.
std::vector<float> SquaredDistances(const std::vector<uint8_t>& inside, int w, int h, bool target) {
    std::vector<float> grid(static_cast<size_t>(w) * h);
    // 1e20 means "no target here". It is large enough to lose to any real distance, yet finite, so
    // the subtractions in Transform1D never give NaN.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = (inside[i] != 0) == target ? 0.0f : 1e20f;
    const int n = std::max(w, h);
    std::vector<float> f(static_cast<size_t>(n)), d(static_cast<size_t>(n)), z(static_cast<size_t>(n) + 1);
    std::vector<int> v(static_cast<size_t>(n));
    // Columns first, then rows over the column results: the squared distance is a sum of an x and
    // a y part, so two one-dimensional passes give the exact two-dimensional minimum.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[static_cast<size_t>(y)] = grid[static_cast<size_t>(y) * w + x];
        Transform1D(f.data(), h, d.data(), v.data(), z.data());
        for (int y = 0; y < h; ++y) grid[static_cast<size_t>(y) * w + x] = d[static_cast<size_t>(y)];
    }
    for (int y = 0; y < h; ++y) {
        float* row = &grid[static_cast<size_t>(y) * w];
        std::copy(row, row + w, f.begin());
        Transform1D(f.data(), w, d.data(), v.data(), z.data());
        std::copy(d.begin(), d.begin() + w, row);
    }
    return grid;
}

// A glyph's signed distance field as white RGBA with the field in alpha: 128 on the outline,
// rising inside, falling to 0 kPad pixels outside. (left, top, w, h) is the field's box in pixels
// at `scale`, y down from the baseline.
std::vector<uint8_t> DistanceField(const stbtt_fontinfo& info, uint32_t c, float scale, int left, int top, int w, int h) {
    const int fw = w * kFine, fh = h * kFine;
    const float fineScale = scale * kFine;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    stbtt_GetCodepointBitmapBox(&info, static_cast<int>(c), fineScale, fineScale, &bx0, &by0, &bx1, &by1);
    // Where the fine drawing starts inside the padded field. The box is rounded separately at each
    // scale, so the margin may differ by a fine pixel: x0 = 3 gives left = -3, and bx0 = 6 or 7
    // starts at 12 or 13. The clamps here and below keep the drawing inside the buffer.
    const int ox = std::max(0, bx0 - left * kFine), oy = std::max(0, by0 - top * kFine);
    const int gw = std::min(bx1 - bx0, fw - ox), gh = std::min(by1 - by0, fh - oy);
    std::vector<uint8_t> coverage(static_cast<size_t>(fw) * fh, 0);
    if (gw > 0 && gh > 0)
        stbtt_MakeCodepointBitmap(&info, &coverage[static_cast<size_t>(oy) * fw + ox], gw, gh, fw, fineScale,
                                  fineScale, static_cast<int>(c));
    // From here on coverage is a plain inside/outside mask, as SquaredDistances expects.
    for (uint8_t& v : coverage) v = v >= 128 ? 1 : 0;
    const std::vector<float> toInside = SquaredDistances(coverage, fw, fh, true);
    const std::vector<float> toOutside = SquaredDistances(coverage, fw, fh, false);

    // White everywhere; the loop below overwrites only the alpha byte.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mean of the fine pixels' signed distances under this pixel, in pixels.
            float sum = 0.0f;
            for (int fy = 0; fy < kFine; ++fy)
                for (int fx = 0; fx < kFine; ++fx) {
                    const size_t i = static_cast<size_t>(y * kFine + fy) * fw + static_cast<size_t>(x * kFine + fx);
                    // Distances run between pixel centres, while the outline lies halfway between
                    // an inside and an outside pixel. Taking off 0.5 gives +0.5 just outside and
                    // -0.5 just inside, so the field crosses zero at the outline.
                    sum += coverage[i] ? -(std::sqrt(toOutside[i]) - 0.5f) : std::sqrt(toInside[i]) - 0.5f;
                }
            // Two factors of kFine average the fine pixels; the third converts fine pixels to
            // baked ones.
            const float distance = sum / (kFine * kFine * kFine);
            // With kPad = 6, a point 3 pixels outside gives 128 - 64 = 64 and one 6 pixels outside
            // gives 0; 6 pixels inside would be 256 and is clamped to 255.
            const float value = 128.0f - distance * (128.0f / kPad);
            rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
        }
    return rgba;
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (b0 < 0x80) cp = b0;
        else if ((b0 & 0xE0) == 0xC0) extra = 1, cp = b0 & 0x1F;
        else if ((b0 & 0xF0) == 0xE0) extra = 2, cp = b0 & 0x0F;
        else if ((b0 & 0xF8) == 0xF0) extra = 3, cp = b0 & 0x07;
        else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= text.size()) {  // cut short at the end
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Steps over the lead byte alone, so the byte that broke the sequence is decoded
            // afresh: 0xC3 followed by 'A' gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

struct Font::Impl {
    // info points into these bytes, so they must stay unchanged for as long as the font is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;  // font units to baked pixels
    float ascent = 0, descent = 0, lineGap = 0;  // baked pixels
    std::unordered_map<uint32_t, GlyphInfo> glyphs;

    const GlyphInfo* Find(uint32_t cp) const {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return &it->second;
        it = glyphs.find('?');
        return it == glyphs.end() ? nullptr : &it->second;
    }
    // Kerning is looked up with the resolved code points, so a replaced character is spaced like
    // the '?' that is shown.
    uint32_t Resolve(uint32_t cp) const { return glyphs.count(cp) ? cp : '?'; }
    float Kern(uint32_t a, uint32_t b) const {
        return static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b))) * scale;
    }
    // Width of a run of code points at the baked height.
    float Width(const uint32_t* cps, size_t n) const {
        float w = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t c = Resolve(cps[i]);
            if (const GlyphInfo* g = Find(c)) w += g->advance;
            if (i + 1 < n) w += Kern(c, Resolve(cps[i + 1]));
        }
        return w;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

bool Font::Loaded() const { return !impl_->glyphs.empty(); }

bool Font::Load(const std::string& path, TextureAtlas& atlas, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open the font";
        return false;
    }
    impl_->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (impl_->data.empty() ||
        !stbtt_InitFont(&impl_->info, impl_->data.data(), stbtt_GetFontOffsetForIndex(impl_->data.data(), 0))) {
        error = path + ": not a TrueType font";
        impl_->data.clear();
        return false;
    }
    // Scales the font so that ascent - descent is 48 baked pixels, which is why size / kBakeHeight
    // converts to any character height later.
    impl_->scale = stbtt_ScaleForPixelHeight(&impl_->info, kBakeHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    impl_->ascent = static_cast<float>(ascent) * impl_->scale;
    impl_->descent = static_cast<float>(descent) * impl_->scale;
    impl_->lineGap = static_cast<float>(gap) * impl_->scale;

    std::vector<uint32_t> codepoints;
    for (uint32_t c = 32; c < 127; ++c) codepoints.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) codepoints.push_back(c);
    // The string tables' other scripts: French ligatures and the Hebrew letters.
    for (uint32_t c : {0x152u, 0x153u, 0x178u}) codepoints.push_back(c);
    for (uint32_t c = 0x5D0; c <= 0x5EA; ++c) codepoints.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2605u,
                       0x2665u, 0x2764u})
        codepoints.push_back(c);
    impl_->glyphs.clear();
    for (uint32_t c : codepoints) {
        // Index 0 is the font's "missing" glyph. Skipping it keeps the code point out of the map,
        // so Resolve can replace it.
        if (stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(c)) == 0) continue;
        GlyphInfo g;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(c), &advance, &bearing);
        g.advance = static_cast<float>(advance) * impl_->scale;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(c), impl_->scale, impl_->scale, &x0, &y0, &x1, &y1);
        if (x1 > x0 && y1 > y0) {
            const int w = x1 - x0 + 2 * kPad, h = y1 - y0 + 2 * kPad;
            std::vector<uint8_t> rgba = DistanceField(impl_->info, c, impl_->scale, x0 - kPad, y0 - kPad, w, h);
            g.region = atlas.Add(w, h, std::move(rgba));
            // The library's box has y down and the glyph's has y up, so the lower edge y1 becomes
            // min.y. Both corners include the padding to match the image.
            g.min = Vec2(static_cast<float>(x0 - kPad), -static_cast<float>(y1 + kPad));
            g.max = Vec2(static_cast<float>(x1 + kPad), -static_cast<float>(y0 - kPad));
        }
        impl_->glyphs[c] = g;
    }
    if (!impl_->glyphs.count('?')) {
        error = path + ": the font has no '?' glyph";
        // An empty map makes Loaded() false, and Layout then adds nothing.
        impl_->glyphs.clear();
        return false;
    }
    return true;
}

float Font::LineHeight(float size) const {
    return (impl_->ascent - impl_->descent + impl_->lineGap) * size / kBakeHeight;
}

float Font::Measure(std::string_view utf8, float size) const {
    const std::vector<uint32_t> cps = DecodeUtf8(utf8);
    return impl_->Width(cps.data(), cps.size()) * size / kBakeHeight;
}

void Font::Layout(std::string_view utf8, float size, float align, float boxWidth, std::vector<PlacedGlyph>& out) const {
    if (!Loaded() || size <= 0.0f) return;
    const Impl& f = *impl_;
    const float k = size / kBakeHeight;
    const float limit = boxWidth > 0.0f ? boxWidth / k : 0.0f;  // in baked pixels
    const std::vector<uint32_t> cps = DecodeUtf8(utf8);

    // Lines as [begin, end) ranges of code points, trailing spaces dropped.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    // The <= gives empty text one empty line, and text ending in "\n" a last empty one.
    while (start <= cps.size()) {
        size_t end = start;
        while (end < cps.size() && cps[end] != '\n') ++end;
        size_t lineBegin = start;
        if (limit > 0.0f) {
            size_t lastBreak = start;  // end of the last word that fits
            // Tests the line at every word end. With a limit of 100, words 40 wide and spaces 10
            // wide, "aaa bbb ccc" measures 40, 90, then 140, so the line is cut after "bbb" and
            // "ccc" starts the next. A single word wider than the box is not split and sticks out.
            for (size_t i = start; i <= end; ++i) {
                if (i < end && !IsSpace(cps[i])) continue;
                // A word ends at i.
                if (f.Width(&cps[lineBegin], i - lineBegin) > limit && lastBreak > lineBegin) {
                    lines.emplace_back(lineBegin, lastBreak);
                    lineBegin = lastBreak;
                    while (lineBegin < end && IsSpace(cps[lineBegin])) ++lineBegin;
                }
                lastBreak = i;
            }
        }
        lines.emplace_back(lineBegin, end);
        start = end + 1;
    }

    const float lineHeight = f.ascent - f.descent + f.lineGap;
    const float blockHeight = lineHeight * static_cast<float>(lines.size()) - f.lineGap;
    // Puts the top of the block at half its height. One line with ascent 38, descent -10 and no
    // gap has its baseline at 24 - 38 = -14 and covers -24 to 24.
    float baseline = blockHeight * 0.5f - f.ascent;
    for (auto [begin, end] : lines) {
        while (end > begin && IsSpace(cps[end - 1])) --end;
        const float width = f.Width(cps.data() + begin, end - begin);
        // In a box 100 wide, a line of 40 starts at -50, -20 or 10 for align 0, 0.5 or 1. Without
        // a box the same line starts at 0, -20 or -40.
        float pen = limit > 0.0f ? -limit * 0.5f + (limit - width) * align : -width * align;
        for (size_t i = begin; i < end; ++i) {
            const uint32_t c = f.Resolve(cps[i]);
            const GlyphInfo* g = f.Find(c);
            if (!g) continue;
            if (g->region >= 0) {
                PlacedGlyph p;
                p.min = (Vec2(pen, baseline) + g->min) * k;
                p.max = (Vec2(pen, baseline) + g->max) * k;
                p.region = g->region;
                // Adds to whatever `out` already holds; callers that reuse a list clear it first.
                out.push_back(p);
            }
            pen += g->advance;
            if (i + 1 < end) pen += f.Kern(c, f.Resolve(cps[i + 1]));
        }
        baseline -= lineHeight;
    }
}

}  // namespace host
