#include "host/canvas/Canvas.h"

#include <algorithm>

#include "host/Engine.h"
#include "host/canvas/RectTransform.h"

namespace host {

float Canvas::ScaleFactor() const {
    const Vec2 screen = GetEngine().GetInput().ScreenSize();
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vec2 Canvas::Size() const { return GetEngine().GetInput().ScreenSize() / ScaleFactor(); }

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    const Vec2 half = GetEngine().GetInput().ScreenSize() * 0.5f;
    return Vec2(screen.x - half.x, half.y - screen.y) / ScaleFactor();
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const {
    const Vec2 half = GetEngine().GetInput().ScreenSize() * 0.5f;
    const Vec2 p = canvas * ScaleFactor();
    return {p.x + half.x, half.y - p.y};
}

bool Canvas::IsRoot() const {
    for (const GameObject* o = Object().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Refresh() {
    Engine& engine = GetEngine();
    if (rectsVersion_ != engine.StructureVersion()) {
        std::vector<RectTransform*> rects;
        Object().GetComponentsInChildren(rects, true);
        rects_.clear();
        for (RectTransform* r : rects) rects_.push_back(r->Id());
        rectsVersion_ = engine.StructureVersion();
    }
    for (ComponentId id : rects_)
        if (auto* r = static_cast<RectTransform*>(engine.Find(id))) r->Resolve();
}

Canvas* Canvas::RootOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace host
