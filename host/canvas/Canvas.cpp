#include "host/canvas/Canvas.h"

#include <algorithm>

#include "host/ComponentRoster.h"
#include "host/Engine.h"
#include "host/canvas/RectTransform.h"

namespace host {

float Canvas::ScaleFactor() const {
    const Vec2 screen = GetEngine().GetInput().ScreenSize();
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vec2 Canvas::Resize(Vec2 screen) const {
    sized_ = {screen, referenceResolution, screen / ScaleFactor(), true};
    return sized_.size;
}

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

// A rectangle on the canvas's own object: its parent frame lies outside the list.
Canvas::Entry Canvas::OwnEntry(const RectTransform& rect) {
    Entry entry;
    const GameObject* parent = rect.Object().Parent();
    if (rect.IsRoot()) {
        entry.frame = Entry::Frame::Root;
    } else if (parent && !parent->GetComponent<RectTransform>()) {
        if (const Canvas* canvas = parent->GetComponent<Canvas>()) {
            entry.frame = Entry::Frame::CanvasParent;
            entry.canvas = canvas->Id();
        }
    }
    return entry;
}

// One walk down, in hierarchy order, hands each object the frame its rectangles take: the
// parent's first rectangle when it has one, else the parent's canvas.
void Canvas::GatherRects() {
    // Most structure changes happen elsewhere in the scene: a rectangle listed at the same place
    // as before keeps what it was settled from.
    std::vector<Entry> before = std::move(rects_);
    rects_.clear();
    auto add = [this, &before](auto& self, const GameObject& object, const Entry& fromParent) -> void {
        size_t first = rects_.size();
        for (const auto& c : object.Components()) {
            const auto* r = ComponentAs<RectTransform>(c.get());
            if (!r) continue;
            Entry entry = &object == &Object() ? OwnEntry(*r) : fromParent;
            entry.rect = r->Id();
            const size_t index = rects_.size();
            if (index < before.size() && before[index].rect == entry.rect) entry.settled = before[index].settled;
            rects_.push_back(entry);
        }
        Entry forChildren;
        if (first < rects_.size()) {
            forChildren.frame = Entry::Frame::ListedParent;
            forChildren.parent = first;
        } else if (const Canvas* canvas = object.GetComponent<Canvas>()) {
            forChildren.frame = Entry::Frame::CanvasParent;
            forChildren.canvas = canvas->Id();
        }
        for (size_t i = 0; i < object.ChildCount(); ++i)
            if (const GameObject* child = object.Child(i); child && child->ActiveSelf())
                self(self, *child, forChildren);
    };
    add(add, Object(), Entry{});
}

// Parents come before their children, so each rectangle's parent frame is taken from the pass
// instead of being worked out again up the hierarchy; the values are the ones Resolve would find.
void Canvas::Refresh() {
    Engine& engine = GetEngine();
    if (lookedUpAt_ != engine.StructureVersion()) {
        const GameObject* top = &Object();
        while (const GameObject* parent = top->Parent()) top = parent;
        if (rectsTop_ != top->Id() || rectsVersion_ != top->SubtreeVersion()) {
            GatherRects();
            rectsTop_ = top->Id();
            rectsVersion_ = top->SubtreeVersion();
        }
        bool lasting = true;
        for (Entry& entry : rects_) {
            entry.rectPtr = static_cast<RectTransform*>(engine.Find(entry.rect));
            entry.canvasPtr = static_cast<const Canvas*>(engine.Find(entry.canvas));
            if (entry.rectPtr && entry.rectPtr->Object().IsDestroyPending()) lasting = false;
        }
        // The version moves before objects being destroyed go: those are looked up again.
        lookedUpAt_ = lasting ? engine.StructureVersion() : ~uint64_t{0};
    }
    // Settling moves objects only: the lists stay where they are for the whole pass.
    const size_t count = rects_.size();
    frames_.resize(count);
    RectTransform::ParentFrame* const frames = frames_.data();
    Entry* const entries = rects_.data();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        RectTransform* r = entry.rectPtr;
        if (!r) {
            frames[i] = {};
            continue;
        }
        RectTransform::ParentFrame parent;
        switch (entry.frame) {
            case Entry::Frame::Root:
                frames[i] = r->refreshed_ = {r->Size(), r->EffectivePivot()};
                continue;
            case Entry::Frame::ListedParent: parent = frames[entry.parent]; break;
            case Entry::Frame::CanvasParent:
                if (entry.canvasPtr) parent.size = entry.canvasPtr->Size();
                break;
            case Entry::Frame::Ask: parent = r->Parent(); break;
        }
        frames[i] = r->refreshed_ = {r->SizeIn(parent), r->pivot};
        // Fields are public and tweens write them directly: what counts is their values.
        Entry::Settled& settled = entry.settled;
        if (settled.valid && SameBits(settled.parent, parent) && SameBits(settled.anchorMin, r->anchorMin) &&
            SameBits(settled.anchorMax, r->anchorMax) && SameBits(settled.pivot, r->pivot) &&
            SameBits(settled.anchoredPosition, r->anchoredPosition_) && SameBits(settled.written, r->written_) &&
            Vec2(r->Object().LocalPosition()) == r->written_)
            continue;
        r->ResolveIn(parent);
        settled = {r->anchorMin, r->anchorMax, r->pivot, parent, r->anchoredPosition_, r->written_, true};
    }
}

void Canvas::OnCreate() { GetEngine().Service<RosterOf<Canvas>>().Add(Id()); }

void Canvas::OnDestroy() { GetEngine().Service<RosterOf<Canvas>>().Remove(Id()); }

Canvas* Canvas::RootOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace host
