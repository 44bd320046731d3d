/*
 * Keeps the current manager reachable through a thread-local reference and brings the game page in
 * on the first frame, if there is one.
 */
#include "ui/UIManager.h"

#include "ui/UIGame.h"
#include "ui/UIPage.h"

const host::EnumInfo& host::EnumTraits<ui::UIManager::EmojiType>::Info() {
    static const EnumInfo info{"EmojiType", {{"Null", 0}, {"GetMouth", 1}, {"GetItem", 2}, {"Hurt", 3}}};
    return info;
}

namespace ui {

thread_local host::Ref<UIManager> UIManager::instance;

void UIManager::OnDestroy() {
    // Another manager may have registered since; its entry must survive this one's destruction.
    if (instance.Get() == this) instance = {};
}

void UIManager::OnFirstFrame() {
    if (UIGame* root = UIGame::Instance())
        if (UIPage* page = root->pageGame.Get()) page->In();
}

}  // namespace ui
