/*
 * Runs in the late tick: projects the target through the UI root and writes the result to the
 * element's rectangle, which is cached against the engine's structure version.
 */
#include "ui/UISceneAnchor.h"

#include "ui/UIGame.h"

namespace ui {

void UISceneAnchor::OnCreate() { rect_ = GetComponent<host::RectTransform>(); }

// Reached from Rect() once the structure version has moved. A null result is cached as well, so
// the next search waits for another version.
host::RectTransform* UISceneAnchor::LookUpRect() {
    if (!rect_.Get()) rect_ = GetComponent<host::RectTransform>();
    rectPtr_ = rect_.Get();
    rectAt_ = GetEngine().StructureVersion();
    return rectPtr_;
}

void UISceneAnchor::OnLateTick() { UpdatePos(); }

void UISceneAnchor::UpdatePos() {
    const host::GameObject* followed = target.Get();
    const UIGame* root = UIGame::Instance();
    // An object asked to go is not followed through its last frame.
    if (!followed || followed->IsDestroyPending() || !root) return;
    uiPos_ = root->WorldToCanvas(followed->Position() + sceneOffset) + uiOffset;
    if (host::RectTransform* rect = Rect()) rect->SetAnchoredPosition(uiPos_);
}

}  // namespace ui
