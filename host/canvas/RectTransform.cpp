#include "host/canvas/RectTransform.h"

#include <cmath>

#include "host/Engine.h"
#include "host/canvas/Canvas.h"

namespace host {

void RectTransform::OnCreate() { Resolve(); }

// A parent with a rectangle knows the topmost canvas at or above it from its own links (which the
// chain of parent sizes reads next anyway); only above a plain object is the walk made.
const RectTransform::Links& RectTransform::Relink() const {
    Engine& engine = GetEngine();
    Links links;
    links.ownCanvas = GetComponent<Canvas>();
    const GameObject* parent = Object().Parent();
    if (parent) {
        links.parentRect = parent->GetComponent<RectTransform>();
        if (!links.parentRect) links.parentCanvas = parent->GetComponent<Canvas>();
    }
    if (links.parentRect) {
        links.top = links.parentRect->Linked().top;
    } else {
        for (const GameObject* o = parent; o; o = o->Parent())
            if (o->GetComponent<Canvas>()) links.top = o;
    }
    if (!links.top && links.ownCanvas) links.top = &Object();
    links.version = engine.StructureVersion();
    links_ = links;
    return links_;
}

bool RectTransform::IsRoot() const {
    const Links& links = Linked();
    return links.ownCanvas && links.top == &Object();
}

Canvas* RectTransform::RootCanvas() const { return Canvas::RootOf(Object()); }

RectTransform::ParentFrame RectTransform::Parent() const {
    ParentFrame frame;
    const Links& links = Linked();
    if (const RectTransform* rect = links.parentRect) {
        // The topmost canvas at or above the parent: this object's, unless that is this object.
        const GameObject* top = links.top == &Object() ? nullptr : links.top;
        frame.size = rect->SizeUnder(top);
        frame.pivot = top == &rect->Object() ? Vec2(0.5f) : rect->pivot;
    } else if (const Canvas* canvas = links.parentCanvas) {
        frame.size = canvas->Size();
    }
    return frame;
}

// The root canvas found once serves the whole chain of parent sizes, instead of each level
// asking again whether it is the root.
Vec2 RectTransform::Size() const { return SizeUnder(Linked().top); }

Vec2 RectTransform::SizeUnder(const GameObject* topCanvas) const {
    const Links& links = Linked();
    if (&Object() == topCanvas)
        if (const Canvas* canvas = links.ownCanvas) return canvas->Size();
    ParentFrame frame;
    if (const RectTransform* rect = links.parentRect) frame.size = rect->SizeUnder(topCanvas);
    else if (const Canvas* canvas = links.parentCanvas) frame.size = canvas->Size();
    return SizeIn(frame);
}

Vec2 RectTransform::EffectivePivot() const { return IsRoot() ? Vec2(0.5f) : pivot; }

Vec2 RectTransform::AnchorReference(const ParentFrame& frame) const {
    const Vec2 lowerLeft = -frame.pivot * frame.size;
    return lowerLeft + frame.size * glm::mix(anchorMin, anchorMax, pivot);
}

void RectTransform::Resolve() const {
    if (!IsRoot()) ResolveIn(Parent());
}

void RectTransform::ResolveIn(const ParentFrame& frame) const {
    const Vec2 reference = AnchorReference(frame);
    const Vec3 local = Object().LocalPosition();
    const Vec2 current(local);
    if (synced_ && current != written_) anchoredPosition_ = current - reference;
    const Vec2 wanted = reference + anchoredPosition_;
    if (!synced_ || wanted != current) Object().SetLocalPosition(Vec3(wanted, local.z));
    written_ = wanted;
    synced_ = true;
}

Vec2 RectTransform::AnchoredPosition() const {
    Resolve();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    anchoredPosition_ = position;
    const Vec2 wanted = AnchorReference() + position;
    Object().SetLocalPosition(Vec3(wanted, Object().LocalPosition().z));
    written_ = wanted;
    synced_ = true;
}

CanvasRect RectTransform::Rect() const {
    const Vec2 size = Size();
    return {-EffectivePivot() * size, size};
}

CanvasRect RectTransform::RectInParent() const {
    Resolve();
    const ParentFrame frame = Parent();
    const Vec2 pivotInParent = Vec2(Object().LocalPosition()) + frame.pivot * frame.size;
    const Vec2 scale = glm::abs(Vec2(Object().LocalScale()));
    const Vec2 size = Size() * scale;
    return {pivotInParent - EffectivePivot() * size, size};
}

Mat4 RectTransform::LocalToCanvas() const {
    Mat4 m(1.0f);
    const Canvas* root = RootCanvas();
    for (const GameObject* o = &Object(); o; o = o->Parent()) {
        if (root && &root->Object() == o) break;
        if (const RectTransform* r = o->GetComponent<RectTransform>()) r->Resolve();
        m = o->LocalMatrix() * m;
    }
    return m;
}

Vec2 RectTransform::CanvasCenter() const {
    return Vec2(LocalToCanvas() * Vec4(Rect().Center(), 0.0f, 1.0f));
}

bool ScreenPointToLocalPoint(const RectTransform& rect, Vec2 screenPoint, Vec2& localOut) {
    const Canvas* canvas = rect.RootCanvas();
    if (!canvas) return false;
    const Vec2 target = canvas->ScreenToCanvas(screenPoint);
    // The point of the rectangle's plane (local z = 0) that lies on the canvas under the pointer:
    // solve the x and y rows of the local-to-canvas map for local x and y.
    const Mat4 m = rect.LocalToCanvas();
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    const Vec2 rhs = target - Vec2(m[3][0], m[3][1]);
    localOut = {(d * rhs.x - b * rhs.y) / det, (a * rhs.y - c * rhs.x) / det};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint) {
    Vec2 local;
    return ScreenPointToLocalPoint(rect, screenPoint, local) && rect.Rect().Contains(local);
}

}  // namespace host
