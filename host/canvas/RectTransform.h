#pragma once
// A rectangle of the UI canvas, placed against its parent's rectangle by anchors, pivot, anchored
// position and size delta. The scene object's local position is the pivot's position relative to
// the parent's pivot: the rectangle keeps it in step with the anchored position, so code may move a
// UI element through either, and a parent that changes size moves its anchored children along.
// When the rectangle is created its authored anchored position decides where it starts.

#include "host/Component.h"
#include "host/Engine.h"
#include "host/MathTypes.h"

namespace host {

class Canvas;
class TypeRegistry;

// An axis-aligned rectangle: lower-left corner and size.
struct CanvasRect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};

    Vec2 Max() const { return min + size; }
    Vec2 Center() const { return min + size * 0.5f; }
    // Edges included.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

class RectTransform : public Component {
public:
    // Corners of the anchor area as fractions of the parent rectangle (0,0 lower left, 1,1 upper right).
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The point the rectangle is placed, scaled and rotated by, as a fraction of its own size.
    Vec2 pivot{0.5f, 0.5f};
    // Size minus the size of the anchor area.
    Vec2 sizeDelta{100.0f, 100.0f};

    // Position of the pivot relative to the anchor reference point (the pivot's spot in the anchor area).
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // Width and height in the rectangle's own units (before its own scale).
    Vec2 Size() const;
    // The pivot in use: the root rectangle of a canvas is always centred.
    Vec2 EffectivePivot() const;
    // The rectangle in its own frame: relative to the pivot, before its own scale.
    CanvasRect Rect() const;
    // Rect() as the last Canvas::Refresh of its canvas found it, which is Rect() now while
    // nothing changed the rectangle, those above it or the screen since (the hit test reads it
    // right after refreshing).
    CanvasRect RefreshedRect() const { return {-refreshed_.pivot * refreshed_.size, refreshed_.size}; }
    // The rectangle as it sits in its parent's rectangle, relative to that rectangle's lower-left
    // corner, with its own scale and without its rotation.
    CanvasRect RectInParent() const;
    // Own frame (origin at the pivot) to canvas space; relative to the hierarchy's top without a canvas.
    Mat4 LocalToCanvas() const;
    // Centre of the rectangle in canvas space.
    Vec2 CanvasCenter() const;
    // The canvas the rectangle is drawn on; null when it is on none.
    Canvas* RootCanvas() const;
    // True for the rectangle of a root canvas's own object: the whole canvas.
    bool IsRoot() const;

protected:
    void OnCreate() override;

private:
    friend class Canvas;
    friend void RegisterCanvasTypes(TypeRegistry& registry);

    struct ParentFrame {
        Vec2 size{0.0f};
        Vec2 pivot{0.5f, 0.5f};
    };
    ParentFrame Parent() const;
    // Anchor reference point relative to the parent's pivot.
    Vec2 AnchorReference() const { return AnchorReference(Parent()); }
    Vec2 AnchorReference(const ParentFrame& frame) const;
    // Size() for a rectangle whose topmost canvas sits on `topCanvas` (null: on no canvas).
    Vec2 SizeUnder(const GameObject* topCanvas) const;
    // Size of a rectangle that is not a canvas root, in `frame`.
    Vec2 SizeIn(const ParentFrame& frame) const { return frame.size * (anchorMax - anchorMin) + sizeDelta; }
    // Brings the anchored position and the object's local position into step: a local position
    // moved by someone else since the last settle wins, otherwise the anchored position does.
    void Resolve() const;
    // The same for a rectangle known not to be a canvas root, in its parent's frame.
    void ResolveIn(const ParentFrame& frame) const;

    // What the rectangle's place in the hierarchy gives it, worked out again only when the
    // engine's structure version changed. Nothing is made or destroyed without moving that
    // version, so the pointers hold while it does.
    struct Links {
        uint64_t version = ~uint64_t{0};
        const GameObject* top = nullptr;           // the topmost canvas's object at or above this one
        const Canvas* ownCanvas = nullptr;         // the first canvas on this object
        const RectTransform* parentRect = nullptr; // the parent's first rectangle
        const Canvas* parentCanvas = nullptr;      // the parent's first canvas, when it has no rectangle
    };
    // Most calls find the links current: that test is inlined, the walk is not.
    const Links& Linked() const { return links_.version == GetEngine().StructureVersion() ? links_ : Relink(); }
    const Links& Relink() const;
    mutable Links links_;

    // Reading a rectangle settles it first; what settling changes is the object's own position
    // and this cache of it, never the rectangle as callers see it.
    mutable Vec2 anchoredPosition_{0.0f};
    mutable Vec2 written_{0.0f};
    mutable bool synced_ = false;
    ParentFrame refreshed_;  // size and pivot in use, as the last refresh found them
};

// Converts a screen point (pixels, origin top-left) to a point in `rect`'s own frame (relative to
// its pivot). False when the rectangle is on no canvas or is flattened to a line.
bool ScreenPointToLocalPoint(const RectTransform& rect, Vec2 screenPoint, Vec2& localOut);
// True when the screen point falls inside the rectangle.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint);

}  // namespace host
