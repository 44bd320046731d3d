#pragma once
// What one frame draws, gathered from the scene without touching GL: mesh instances grouped into
// instanced batches, and the 2D triangles of lines, world sprites and text, and the UI.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/MathTypes.h"
#include "host/render/PostProcessSettings.h"

namespace host {

// Per-instance data of a mesh draw, laid out as the mesh shader reads it. An outline's instance
// uses the same layout: color is the outline's, params its width and whether that is in pixels.
struct MeshInstance {
    float model[16];
    float normal[9];     // inverse transpose of the model matrix's 3x3 part
    float color[4];
    float emission[4];   // rgb (times the strength), then shininess
    float params[4];     // rim, flash, unused
    float outline[4];    // rgb, then strength
};

// A vertex of the 2D batches. mode 0 multiplies the atlas texel by the colour; 1 reads the
// atlas alpha as a glyph's distance field. effect: rgb added where the texel shows, then how far
// the result turns white (a property block's emission and flash).
struct QuadVertex {
    float x, y, z;
    float u, v;
    uint8_t rgba[4];
    float mode;
    uint8_t effect[4];
};

struct MeshBatch {
    size_t mesh = 0;  // slot in the mesh cache
    int firstInstance = 0;
    int instanceCount = 0;
    bool transparent = false;
    bool mirrored = false;  // negative scale: the triangles wind the other way on screen
};

struct FrameData {
    bool hasCamera = false;
    Mat4 viewProjection{1.0f};
    Vec3 cameraPosition{0.0f};
    Color clearColor{0.98f, 0.80f, 0.84f, 1.0f};
    // Two directional lights (unused ones black) and the ambient light.
    Vec3 lightDirection[2]{{0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    Vec3 lightColor[2]{Vec3(0.0f), Vec3(0.0f)};
    Vec3 ambient{0.0f};

    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;  // opaque first, then see-through ones from far to near
    std::vector<MeshBatch> outlineBatches;  // drawn between the opaque and the see-through meshes
    std::vector<QuadVertex> lineVertices;   // world space, depth-tested and written
    std::vector<QuadVertex> worldVertices;  // world space, depth-tested, back to front
    std::vector<QuadVertex> uiVertices;     // clip space, over everything, in drawing order
    // The blend of the post-processing volumes, applied to the scene before the UI.
    PostProcessSettings post;

    void Clear();
};

}  // namespace host
