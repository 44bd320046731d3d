/*
 * Works in two passes: the first gathers the active children and their total width, the second
 * places them from a start derived from that width.
 */
#include "host/canvas/HorizontalLayoutGroup.h"

#include <cmath>
#include <utility>
#include <vector>

#include "host/Engine.h"
#include "host/canvas/RectTransform.h"

namespace host {

void HorizontalLayoutGroup::RebuildNow() {
    const RectTransform* own = GetComponent<RectTransform>();
    if (!own) return;
    std::vector<std::pair<GameObject*, const RectTransform*>> row;
    float width = 0.0f;
    for (ObjectId id : Object().Children()) {
        GameObject* child = GetEngine().Find(id);
        if (!child || !child->ActiveSelf()) continue;
        const RectTransform* rect = child->GetComponent<RectTransform>();
        if (!rect) continue;
        // Spacing counts only between children: two 100 wide with spacing 10 make 210.
        width += (row.empty() ? 0.0f : spacing) + rect->Size().x * std::abs(child->LocalScale().x);
        row.emplace_back(child, rect);
    }
    const CanvasRect area = own->Rect();
    const float left = area.min.x + padding.x, right = area.Max().x - padding.y;
    // Y grows upwards, so the bottom inset (w) raises the lower edge and the top inset (z) lowers
    // the upper.
    const float middle = (area.min.y + padding.w + area.Max().y - padding.z) * 0.5f;
    float x = left;
    if (childAlignment == HorizontalAlignment::Center) x = (left + right - width) * 0.5f;
    else if (childAlignment == HorizontalAlignment::Right) x = right - width;
    for (const auto& [child, rect] : row) {
        const Vec2 size = rect->Size() * glm::abs(Vec2(child->LocalScale()));
        const Vec2 pivot = rect->EffectivePivot();
        const float z = child->LocalPosition().z;
        // The local position is the pivot's: a child 100 wide with pivot.x 0.25 and its left edge
        // at -50 goes to -25.
        child->SetLocalPosition({x + pivot.x * size.x, middle + (pivot.y - 0.5f) * size.y, z});
        x += size.x + spacing;
    }
}

}  // namespace host
