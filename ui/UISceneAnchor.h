#pragma once
// Keeps a UI element over a scene object: every frame, after the frame's motion, the element's
// anchored position becomes the canvas position of the target's world position plus sceneOffset,
// plus uiOffset. Without a live target (one asked to be destroyed counts as gone) or without a UI
// root the element stays where it is.
// Anchored positions are canvas positions relative to the UI root's centre, so the element's
// parents should be centred on the root.

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/Refs.h"
#include "host/canvas/RectTransform.h"

namespace ui {

class UISceneAnchor : public host::Component {
public:
    host::ObjectRef target;
    host::Vec3 sceneOffset{0.0f};  // world units, added before projecting
    host::Vec2 uiOffset{0.0f};     // canvas units, added after projecting

    // Moves the element over the target now.
    void UpdatePos();
    // The position last given to the element.
    host::Vec2 UiPos() const { return uiPos_; }
    // The element's rectangle, looked up again until one is found; null when there is none.
    host::RectTransform* Rect() { return rectAt_ == GetEngine().StructureVersion() ? rectPtr_ : LookUpRect(); }

protected:
    void OnCreate() override;
    // Late, so that it follows what moved the target during this frame's ticks.
    void OnLateTick() override;

private:
    host::Vec2 uiPos_{0.0f};
    host::RectTransform* LookUpRect();
    host::Ref<host::RectTransform> rect_;
    // rect_ as found at structure version rectAt_: it sits on this object, and nothing is made or
    // destroyed without moving that version.
    host::RectTransform* rectPtr_ = nullptr;
    uint64_t rectAt_ = ~uint64_t{0};
};

}  // namespace ui
