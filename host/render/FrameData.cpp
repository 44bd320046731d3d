#include "host/render/FrameData.h"

#include <utility>

namespace host {

void FrameData::Clear() {
    // Back to the defaults while the lists keep their memory for the next frame.
    FrameData fresh;
    fresh.instances = std::move(instances);
    fresh.batches = std::move(batches);
    fresh.outlineBatches = std::move(outlineBatches);
    fresh.lineVertices = std::move(lineVertices);
    fresh.worldVertices = std::move(worldVertices);
    fresh.uiVertices = std::move(uiVertices);
    fresh.instances.clear();
    fresh.batches.clear();
    fresh.outlineBatches.clear();
    fresh.lineVertices.clear();
    fresh.worldVertices.clear();
    fresh.uiVertices.clear();
    *this = std::move(fresh);
}

}  // namespace host
