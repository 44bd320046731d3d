/*
 * Keeps a line drawer's points in step with three settings: every setter stores its value, then
 * has UpdateLineRenderer rewrite the whole circle.
 */
#include "fx/FXLineRendererCircle.h"

#include <cmath>

namespace fx {

void FXLineRendererCircle::SetVertexCount(int count) {
    vertexCount_ = count;
    UpdateLineRenderer();
}

void FXLineRendererCircle::SetLineWidth(float width) {
    lineWidth_ = width;
    UpdateLineRenderer();
}

void FXLineRendererCircle::SetRadius(float radius) {
    radius_ = radius;
    UpdateLineRenderer();
}

host::LineRenderer* FXLineRendererCircle::LineDrawer() {
    if (!lineDrawer_) lineDrawer_ = GetComponent<host::LineRenderer>();
    return lineDrawer_.Get();
}

void FXLineRendererCircle::OnCreate() {
    if (!LineDrawer()) lineDrawer_ = Object().AddComponent<host::LineRenderer>();
}

void FXLineRendererCircle::UpdateLineRenderer() {
    host::LineRenderer* line = LineDrawer();
    if (!line) return;
    line->SetWidthMultiplier(lineWidth_);
    line->SetLoop(true);
    line->SetUseWorldSpace(false);
    line->SetPositionCount(vertexCount_);
    // Returns only after the count was passed on, so a count of 0 still reaches the line drawer,
    // and the division below never sees it.
    if (vertexCount_ <= 0) return;
    // Four points give steps of a quarter turn: (r, 0, 0), (0, 0, r), (-r, 0, 0), (0, 0, -r). The
    // first is not repeated, as the loop joins the ends.
    const float step = 6.2831855f / static_cast<float>(vertexCount_);
    for (int i = 0; i < vertexCount_; ++i) {
        const float angle = step * static_cast<float>(i);
        line->SetPosition(i, {radius_ * std::cos(angle), 0.0f, radius_ * std::sin(angle)});
    }
}

}  // namespace fx
