/*
 * Edits a line's point list within its bounds and hands the points out in world space, whichever
 * space they are stored in.
 */
#include "host/render/LineRenderer.h"

namespace host {

void LineRenderer::SetPositionCount(int count) {
    positions.resize(static_cast<size_t>(count < 0 ? 0 : count), Vec3(0.0f));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index >= 0 && index < PositionCount()) positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vec3(0.0f);
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::WorldPoints(std::vector<Vec3>& out) const {
    out.clear();
    if (useWorldSpace) {
        out = positions;
        return;
    }
    const Mat4 m = Object().LocalToWorld();
    // With w at 1 the matrix's translation applies too; at 0 the points would not follow the
    // object's position.
    for (const Vec3& p : positions) out.push_back(Vec3(m * Vec4(p, 1.0f)));
}

}  // namespace host
