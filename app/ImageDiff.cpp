// smooch-imagediff A.png B.png: exit 0 when the two pictures look the same (same size, and at most
// a few stray pixels differ by more than a faint shade), 1 when they differ visibly, 2 on a bad file.
// tools/screenshots keeps a committed picture unless its redraw differs visibly, so rasterisation
// noise of other machines never rewrites it.

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFaint = 16;             // channel difference (of 255) nobody sees
constexpr double kStrayShare = 5e-4;   // share of pixels allowed beyond it (edge noise)

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: smooch-imagediff A.png B.png\n");
        return 2;
    }
    int w[2], h[2], n[2];
    unsigned char* pixels[2];
    for (int i = 0; i < 2; ++i) {
        pixels[i] = stbi_load(argv[i + 1], &w[i], &h[i], &n[i], 4);
        if (!pixels[i]) {
            std::fprintf(stderr, "smooch-imagediff: cannot read %s\n", argv[i + 1]);
            return 2;
        }
    }
    bool same = w[0] == w[1] && h[0] == h[1];
    if (same) {
        const size_t count = static_cast<size_t>(w[0]) * static_cast<size_t>(h[0]);
        size_t stray = 0;
        for (size_t p = 0; p < count; ++p) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(pixels[0][p * 4 + c] - pixels[1][p * 4 + c]));
            stray += worst > kFaint ? 1 : 0;
        }
        same = static_cast<double>(stray) <= kStrayShare * static_cast<double>(count);
    }
    stbi_image_free(pixels[0]);
    stbi_image_free(pixels[1]);
    return same ? 0 : 1;
}
