/*
 * Paints the built-in sprites from signed distance functions and packs them into the texture
 * atlas, followed by the PNG files of the assets folder. A shape maps a position in the unit
 * square, y pointing up, to a distance; Painter turns that into pixel coverage, layers the shapes
 * and hands out straight-alpha bytes. Build records each picture's size and atlas region under its
 * name, which Find looks up. A file that has the name of a built-in sprite takes its place.
 */
#include "host/render/SpriteLibrary.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace host {

namespace {

constexpr float kPi = 3.14159265358979f;

// Shapes are painted from signed distances (negative inside, in units of the sprite's width), so
// every edge is anti-aliased over one pixel without supersampling.
using Distance = std::function<float(Vec2)>;

class Painter {
public:
    explicit Painter(int size) : size_(size), premultiplied_(static_cast<size_t>(size * size), Vec4(0.0f)) {}

    // Samples the shape at each pixel's centre and blends the colour over what is there, so later
    // calls lie on top. Row 0 is the top of the picture, hence the flipped y. Coverage is 0.5 on
    // the outline, reaches 1 half a pixel inside and 0 half a pixel outside.
    void Paint(const Distance& shape, Color c) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const Vec2 u((x + 0.5f) / size_, 1.0f - (y + 0.5f) / size_);
                const float coverage = std::clamp(0.5f - shape(u) * size_, 0.0f, 1.0f) * c.a;
                if (coverage <= 0.0f) continue;
                Vec4& dst = premultiplied_[static_cast<size_t>(y * size_ + x)];
                dst = Vec4(c.r, c.g, c.b, 1.0f) * coverage + dst * (1.0f - coverage);
            }
    }
    // Alpha from a function of the position, white colour.
    void Glow(const std::function<float(Vec2)>& alpha) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const Vec2 u((x + 0.5f) / size_, 1.0f - (y + 0.5f) / size_);
                // The same value in all four channels is white in premultiplied form. It replaces
                // the pixel instead of blending, so anything painted before is lost.
                premultiplied_[static_cast<size_t>(y * size_ + x)] = Vec4(std::clamp(alpha(u), 0.0f, 1.0f));
            }
    }
    // Divides the colour by alpha again, leaving fully transparent pixels black to avoid dividing
    // by zero. A half-covered white pixel, stored as 0.5 in all channels, becomes 255, 255, 255,
    // 128.
    std::vector<uint8_t> Rgba() const {
        std::vector<uint8_t> out(premultiplied_.size() * 4);
        for (size_t i = 0; i < premultiplied_.size(); ++i) {
            const Vec4 p = premultiplied_[i];
            const Vec3 straight = p.a > 0.0f ? Vec3(p) / p.a : Vec3(0.0f);
            const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            out[i * 4 + 0] = byte(straight.r);
            out[i * 4 + 1] = byte(straight.g);
            out[i * 4 + 2] = byte(straight.b);
            out[i * 4 + 3] = byte(p.a);
        }
        return out;
    }

private:
    int size_;
    std::vector<Vec4> premultiplied_;
};

float Circle(Vec2 u, Vec2 c, float r) { return glm::length(u - c) - r; }

// Exact on the outline, approximate elsewhere: scaling by the smaller radius understates the
// distance along the longer axis, so the edge is a little softer there.
float Ellipse(Vec2 u, Vec2 c, Vec2 radii) {
    return (glm::length((u - c) / radii) - 1.0f) * std::min(radii.x, radii.y);
}

// `half` includes the rounding, so r should not exceed its smaller side. With r equal to both
// sides the box becomes a circle.
float RoundedBox(Vec2 u, Vec2 c, Vec2 half, float r) {
    const Vec2 q = glm::abs(u - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Finds the nearest point on the line from a to b, with h clamped so that the ends are round; r is
// half the thickness. The points must differ, or the division is by zero.
float Segment(Vec2 u, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = u - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// A band of `thickness` along the circle of radius `r` from angle a0 to a1 (degrees,
// counter-clockwise from +x), with round ends.
float Arc(Vec2 u, Vec2 c, float r, float thickness, float a0, float a1) {
    const Vec2 d = u - c;
    float angle = glm::degrees(std::atan2(d.y, d.x));
    // atan2 gives -180 to 180 degrees. For an arc from 205 to 335, straight down is -90, which
    // becomes 270 and falls inside.
    if (angle < a0) angle += 360.0f;
    if (angle >= a0 && angle <= a1) return std::fabs(glm::length(d) - r) - thickness * 0.5f;
    const auto end = [&](float a) { return c + Vec2(std::cos(glm::radians(a)), std::sin(glm::radians(a))) * r; };
    // Outside the span the nearer end point counts, which makes the round caps.
    return std::min(glm::length(u - end(a0)), glm::length(u - end(a1))) - thickness * 0.5f;
}

// Exact distance to a heart with its tip at the origin, lobes reaching y = 1.1 and x = +-0.6.
float UnitHeart(Vec2 p) {
    p.x = std::fabs(p.x);
    const auto dot2 = [](Vec2 v) { return glm::dot(v, v); };
    // Beyond the line x + y = 1 the edge is the lobe's circle, centred at (0.25, 0.75) with radius
    // 0.354. Below it, the nearest of the notch at (0, 1) and the diagonal x = y counts, and the
    // side of that diagonal gives the sign.
    if (p.y + p.x > 1.0f) return std::sqrt(dot2(p - Vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    const float m = std::max(p.x + p.y, 0.0f) * 0.5f;
    const float d = std::sqrt(std::min(dot2(p - Vec2(0.0f, 1.0f)), dot2(p - Vec2(m))));
    return p.x - p.y < 0.0f ? -d : d;
}

// A heart `height` tall whose bounding box is centred on `c`.
float Heart(Vec2 u, Vec2 c, float height) {
    // The unit heart is 0.75 + 0.354 = 1.104 tall. Dividing the result by the scale brings it back
    // to sprite units, without which the edge would not be one pixel wide.
    const float scale = 1.104f / height;
    return UnitHeart((u - c) * scale + Vec2(0.0f, 0.552f)) / scale;
}

// The size comes from the nearest edge, the sign from counting the edges crossed by a ray towards
// +x: an odd count is inside. The winding of the points does not matter, and horizontal edges fail
// the first test, so they cause no division by zero.
float Polygon(Vec2 u, const std::vector<Vec2>& points) {
    float best = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vec2 a = points[j], b = points[i];
        best = std::min(best, Segment(u, a, b, 0.0f));
        if ((b.y > u.y) != (a.y > u.y) && u.x < (a.x - b.x) * (u.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
    }
    return inside ? -best : best;
}

// Alternates outer and inner points counter-clockwise from straight up, 180 / tips degrees apart:
// 36 for five tips.
std::vector<Vec2> StarPoints(int tips, float outer, float inner) {
    std::vector<Vec2> points;
    for (int i = 0; i < tips * 2; ++i) {
        const float a = kPi * 0.5f + kPi * static_cast<float>(i) / tips;
        const float r = i % 2 == 0 ? outer : inner;
        points.emplace_back(0.5f + std::cos(a) * r, 0.5f + std::sin(a) * r);
    }
    return points;
}

const Color kFaceEdge{0.93f, 0.58f, 0.12f, 1.0f};
const Color kFace{1.0f, 0.83f, 0.30f, 1.0f};
const Color kFeature{0.36f, 0.20f, 0.10f, 1.0f};
const Color kCheek{1.0f, 0.45f, 0.55f, 0.55f};
const Color kKissRed{0.93f, 0.16f, 0.33f, 1.0f};

// The smaller disc leaves a darker rim of 0.46 - 0.425 = 0.035, about 4.5 pixels at size 128.
// Features must be painted after this, or the face would cover them.
void Face(Painter& p) {
    p.Paint([](Vec2 u) { return Circle(u, {0.5f, 0.5f}, 0.46f); }, kFaceEdge);
    p.Paint([](Vec2 u) { return Circle(u, {0.5f, 0.5f}, 0.425f); }, kFace);
    p.Paint([](Vec2 u) { return Ellipse(u, {0.38f, 0.72f}, {0.16f, 0.09f}); }, Color{1.0f, 0.95f, 0.7f, 0.35f});
}

}  // namespace

// Each name needs a branch in DrawBuiltInSprite; without one, Build would add an empty picture to
// the atlas.
const std::vector<std::string>& BuiltInSpriteNames() {
    static const std::vector<std::string> names{"white", "circle", "soft", "ring", "rounded", "bar",
                                                "heart", "star", "sparkle", "emoji_kiss", "emoji_happy",
                                                "emoji_sad", "pause", "gear", "flag"};
    return names;
}

// Sets `size` and `border`, in pixels, along with the returned bytes. An unknown name gives size 0
// and no bytes.
std::vector<uint8_t> DrawBuiltInSprite(std::string_view name, int& size, Vec4& border) {
    const Color white;
    border = Vec4(0.0f);
    size = 128;
    if (name == "white") {
        size = 8;
        return std::vector<uint8_t>(static_cast<size_t>(size * size * 4), 255);
    }
    if (name == "rounded" || name == "bar") size = 64;
    Painter p(size);
    if (name == "circle") {
        p.Paint([](Vec2 u) { return Circle(u, {0.5f, 0.5f}, 0.48f); }, white);
    } else if (name == "soft") {
        p.Glow([](Vec2 u) {
            const float t = 1.0f - std::min(glm::length(u - Vec2(0.5f)) / 0.5f, 1.0f);
            return t * t;
        });
    } else if (name == "ring") {
        p.Paint([](Vec2 u) { return std::fabs(glm::length(u - Vec2(0.5f)) - 0.4f) - 0.07f; }, white);
    } else if (name == "rounded") {
        p.Paint([](Vec2 u) { return RoundedBox(u, {0.5f, 0.5f}, {0.48f, 0.48f}, 0.36f); }, white);
        // The corners end (0.02 + 0.36) * 64 = 24.3 pixels in, so the border holds them whole and
        // leaves 12 pixels between.
        border = Vec4(26.0f);
    } else if (name == "bar") {
        p.Paint([](Vec2 u) { return RoundedBox(u, {0.5f, 0.5f}, {0.48f, 0.48f}, 0.48f); }, white);
        // The rounding runs up to the middle at 32 pixels, so a border of 31 leaves just the two
        // centre pixels.
        border = Vec4(31.0f);
    } else if (name == "heart") {
        p.Paint([](Vec2 u) { return Heart(u, {0.5f, 0.5f}, 0.88f); }, white);
    } else if (name == "star") {
        const std::vector<Vec2> points = StarPoints(5, 0.48f, 0.2f);
        // Sampling higher moves the star down by 0.03. Its tips span 0.11 to 0.98 in height, so
        // this brings it nearer the middle.
        p.Paint([&](Vec2 u) { return Polygon(u + Vec2(0.0f, 0.03f), points); }, white);
    } else if (name == "sparkle") {
        const std::vector<Vec2> points = StarPoints(4, 0.48f, 0.1f);
        p.Paint([&](Vec2 u) { return Polygon(u, points); }, white);
    } else if (name == "emoji_happy") {
        Face(p);
        for (float x : {0.36f, 0.64f}) {
            p.Paint([x](Vec2 u) { return Ellipse(u, {x, 0.6f}, {0.05f, 0.075f}); }, kFeature);
            p.Paint([x](Vec2 u) { return Circle(u, {x - 0.09f * (x < 0.5f ? 1.0f : -1.0f), 0.44f}, 0.06f); }, kCheek);
        }
        p.Paint([](Vec2 u) { return Arc(u, {0.5f, 0.5f}, 0.24f, 0.055f, 205.0f, 335.0f); }, kFeature);
    } else if (name == "emoji_sad") {
        Face(p);
        for (float x : {0.36f, 0.64f}) {
            p.Paint([x](Vec2 u) { return Ellipse(u, {x, 0.58f}, {0.045f, 0.06f}); }, kFeature);
            const float dir = x < 0.5f ? 1.0f : -1.0f;
            p.Paint([x, dir](Vec2 u) { return Segment(u, {x - 0.08f * dir, 0.71f}, {x + 0.06f * dir, 0.75f}, 0.018f); },
                    kFeature);
        }
        p.Paint([](Vec2 u) { return Arc(u, {0.5f, 0.2f}, 0.17f, 0.05f, 45.0f, 135.0f); }, kFeature);
        // The smaller of two distances joins the shapes, here a drop and its trail.
        p.Paint([](Vec2 u) { return std::min(Circle(u, {0.67f, 0.42f}, 0.04f), Segment(u, {0.67f, 0.42f}, {0.67f, 0.5f}, 0.012f)); },
                Color{0.35f, 0.65f, 1.0f, 1.0f});
    } else if (name == "pause") {
        for (float x : {0.36f, 0.64f})
            p.Paint([x](Vec2 u) { return RoundedBox(u, {x, 0.5f}, {0.08f, 0.3f}, 0.05f); }, white);
    } else if (name == "gear") {
        // Eight teeth around a ring with a hole.
        p.Paint([](Vec2 u) {
            const Vec2 d = u - Vec2(0.5f);
            const float angle = std::atan2(d.y, d.x);
            const float tooth = std::cos(angle * 8.0f) > 0.3f ? 0.44f : 0.36f;
            // The larger of two distances keeps what lies in both: within the toothed edge and
            // outside the hole of radius 0.15.
            return std::max(glm::length(d) - tooth, 0.15f - glm::length(d));
        }, white);
    } else if (name == "flag") {
        p.Paint([](Vec2 u) { return Segment(u, {0.3f, 0.1f}, {0.3f, 0.9f}, 0.04f); }, white);
        p.Paint([](Vec2 u) { return Polygon(u, {{0.32f, 0.9f}, {0.86f, 0.72f}, {0.32f, 0.52f}}); }, white);
    } else if (name == "emoji_kiss") {
        Face(p);
        for (float x : {0.36f, 0.64f})
            p.Paint([x](Vec2 u) { return Arc(u, {x, 0.56f}, 0.065f, 0.035f, 20.0f, 160.0f); }, kFeature);
        p.Paint([](Vec2 u) { return Heart(u, {0.5f, 0.3f}, 0.16f); }, kKissRed);
        // The slightly larger white heart stays visible as a border round the red one.
        p.Paint([](Vec2 u) { return Heart(u, {0.8f, 0.8f}, 0.24f); }, Color{1.0f, 1.0f, 1.0f, 1.0f});
        p.Paint([](Vec2 u) { return Heart(u, {0.8f, 0.8f}, 0.19f); }, kKissRed);
    } else {
        size = 0;
        return {};
    }
    return p.Rgba();
}

void SpriteLibrary::Build(const std::string& assetsRoot, TextureAtlas& atlas, std::vector<std::string>& warnings) {
    // Only the names are cleared; the atlas is the caller's, and this adds to what it holds.
    sprites_.clear();
    for (const std::string& name : BuiltInSpriteNames()) {
        Sprite sprite;
        int size = 0;
        std::vector<uint8_t> rgba = DrawBuiltInSprite(name, size, sprite.border);
        sprite.size = Vec2(static_cast<float>(size));
        sprite.region = atlas.Add(size, size, std::move(rgba));
        sprites_[name] = sprite;
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(assetsRoot) / "sprites";
    std::error_code ec;
    // A missing folder is no error and gives no warning: the built-in sprites remain. The
    // error_code overloads keep the file system calls here from throwing.
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".png") files.push_back(it->path());
    std::sort(files.begin(), files.end());  // the same atlas on every run
    for (const fs::path& file : files) {
        int w = 0, h = 0, channels = 0;
        // The 4 asks for RGBA whatever the file stores, so the data is w * h * 4 bytes; `channels`
        // receives the file's own count and is not used.
        unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
        if (!data) {
            warnings.push_back(file.string() + ": cannot read the image (" + stbi_failure_reason() + ")");
            continue;
        }
        if (w > 1024 || h > 1024) {
            warnings.push_back(file.string() + ": larger than 1024 pixels, skipped");
            stbi_image_free(data);
            continue;
        }
        Sprite sprite;
        sprite.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        // Copies the pixels into a vector, so the decoder's memory can be freed right after.
        sprite.region = atlas.Add(w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4));
        stbi_image_free(data);
        // "coin.png" is found as "coin".
        sprites_[file.stem().string()] = sprite;
    }
}

// Returns null for an unknown name. The pointer leads into sprites_, so it must not be kept across
// another Build, which clears them.
const Sprite* SpriteLibrary::Find(std::string_view name) const {
    auto it = sprites_.find(std::string(name));
    return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace host
