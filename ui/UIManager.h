#pragma once
// Scene singleton that brings the game page in when the level starts and holds the score bar.
// Declares the emoji kinds the characters show.

#include <cstdint>
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/Reflection.h"
#include "host/Refs.h"

namespace ui {

class UIScore;

class UIManager : public host::Component {
public:
    // Hurt is shown for a loss (an unwanted catch, an empty kiss), so the face tells the truth.
    enum class EmojiType : int32_t { Null = 0, GetMouth = 1, GetItem = 2, Hurt = 3 };

    static thread_local host::Ref<UIManager> instance;

    host::Ref<UIScore> uiSocre;           // the level's score bar
    std::vector<std::string> emojiList;   // sprites; the characters carry their own

    static UIManager* Instance() { return instance.Get(); }

protected:
    void OnCreate() override { instance = this; }
    void OnDestroy() override;
    void OnFirstFrame() override;
};

}  // namespace ui

template <>
struct host::EnumTraits<ui::UIManager::EmojiType> {
    static const host::EnumInfo& Info();
};
