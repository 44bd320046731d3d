#pragma once
// Root of a UI canvas drawn over the screen. Its rectangle is the screen measured in canvas units:
// the reference resolution fitted into the screen, grown along the longer side, so a layout
// authored at 720x1280 keeps its proportions on every phone. Canvas space has its origin at the
// centre of that rectangle, x to the right and y up.

#include <vector>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/canvas/RectTransform.h"

namespace host {

class Canvas : public Component {
public:
    Vec2 referenceResolution{720.0f, 1280.0f};
    int sortingOrder = 0;

    // Screen pixels per canvas unit (1 on a screen of the reference size).
    float ScaleFactor() const;
    // Width and height of the root rectangle in canvas units.
    Vec2 Size() const {
        const Vec2 screen = GetEngine().GetInput().ScreenSize();
        return sized_.valid && SameBits(sized_.screen, screen) && SameBits(sized_.reference, referenceResolution)
                   ? sized_.size
                   : Resize(screen);
    }
    // A screen point (pixels, origin top-left, y down) in canvas space, and back.
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
    // True when no canvas sits above this one; a nested canvas lays out like any element.
    bool IsRoot() const;
    // Settles the position of every rectangle below the canvas against its anchors (before drawing).
    void Refresh();

    // The topmost canvas on `object` or above it; null when there is none.
    static Canvas* RootOf(const GameObject& object);

protected:
    // The created canvases are listed in the engine's RosterOf<Canvas>.
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The rectangles of the active subtree, in hierarchy order (parents first), as of the subtree
    // version of the hierarchy's top object (switching an object on or off changes it), each with
    // where its parent frame comes from. Inactive rectangles are settled once they are switched
    // on again.
    struct Entry {
        ComponentId rect;
        enum class Frame { Root, ListedParent, CanvasParent, Ask } frame = Frame::Ask;
        size_t parent = 0;   // index of the parent's rectangle, for ListedParent
        ComponentId canvas;  // the parent's canvas, for CanvasParent; its own, for Root
        // The same two, as looked up at lookedUpAt_ (null: gone).
        RectTransform* rectPtr = nullptr;
        const Canvas* canvasPtr = nullptr;
        // What the rectangle was last settled from: settling it again from the same values and
        // with its object where that left it changes nothing, so it is skipped.
        struct Settled {
            Vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f};
            RectTransform::ParentFrame parent;
            Vec2 anchoredPosition{0.0f}, written{0.0f};
            bool valid = false;
        } settled;
    };
    static Entry OwnEntry(const RectTransform& rect);
    // Size() as worked out for a screen size and reference resolution (every rectangle chain up
    // to the canvas asks for it).
    struct Sized {
        Vec2 screen{0.0f}, reference{0.0f}, size{0.0f};
        bool valid = false;
    };
    mutable Sized sized_;
    Vec2 Resize(Vec2 screen) const;
    void GatherRects();
    std::vector<Entry> rects_;
    std::vector<RectTransform::ParentFrame> frames_;  // each rectangle's own frame, kept between refreshes
    // Everything the list is gathered from lies below the top object: changes elsewhere in the
    // scene leave it be, and what was destroyed since is gone from look-ups by id.
    ObjectId rectsTop_;
    uint64_t rectsVersion_ = ~uint64_t{0};
    // Until the engine's structure version moves, nothing is made, destroyed, switched on or off
    // or moved in the hierarchy: the list and the pointers in it hold.
    uint64_t lookedUpAt_ = ~uint64_t{0};
};

}  // namespace host
