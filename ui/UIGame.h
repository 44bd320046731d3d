#pragma once
// The UI root: holds every page, the tip lists and the HUD area, and converts world positions to
// canvas positions.

#include <functional>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/Refs.h"
#include "host/canvas/RectTransform.h"

namespace host {
class Camera;
}

namespace ui {

class UIHudArea;
class UIPage;
class UIPopTip;

class UIGame : public host::Component {
public:
    // A simple button action.
    using SimpleButtonDelegate = std::function<void()>;

    static thread_local host::Ref<UIGame> instance;

    host::Ref<host::RectTransform> areaAdapter;
    host::Ref<UIPage> pageMenu;
    host::Ref<UIPage> pageOptions;
    host::Ref<UIPage> pageLevels;
    host::Ref<UIPage> pageShop;
    host::Ref<UIPage> pageGame;
    host::Ref<UIPage> pagePause;
    host::Ref<UIPage> pageFailed;
    host::Ref<UIPage> pageSucceeded;
    host::Ref<UIPage> pageAdFailed;
    host::Vec2 adapterOffesetCommon{0.0f};
    host::Vec2 adapterOffesetNotch{0.0f};
    host::Ref<UIPopTip> popTipNotification;  // notices to the player
    host::Ref<UIPopTip> popTipGeneral;       // everything else (level starts, hints)
    host::Ref<UIHudArea> areaHud;            // point markers over the level

    static UIGame* Instance() { return instance.Get(); }

    // A world point in canvas units relative to the centre of this root's rectangle, projected
    // with the rendering camera; (0, 0) when there is no camera.
    host::Vec2 WorldToCanvas(host::Vec3 worldPos) const;
    // The canvas position of a viewport point (0..1 across the visible area) for a root of size w x h.
    static host::Vec2 ViewportToCanvas(host::Vec2 viewport, host::Vec2 size);

    // The camera that projects world points: the camera switcher's rendering camera.
    host::Camera* ProjectingCamera() const;

protected:
    void OnCreate() override { instance = this; }
    void OnDestroy() override;

private:
    // This root's rectangle, looked up again until one is found (each projection reads it).
    // It sits on this object, and nothing is made or destroyed without moving the engine's
    // structure version: while that holds, so does the answer.
    const host::RectTransform* Rect() const {
        return rectAt_ == GetEngine().StructureVersion() ? rectPtr_ : LookUpRect();
    }
    const host::RectTransform* LookUpRect() const;
    mutable host::Ref<host::RectTransform> rect_;
    mutable const host::RectTransform* rectPtr_ = nullptr;
    mutable uint64_t rectAt_ = ~uint64_t{0};
};

}  // namespace ui
