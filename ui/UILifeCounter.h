#pragma once
// A life count shown as text; losing a life replays the icon's scale tween.

#include "host/Component.h"
#include "host/Refs.h"

namespace host {
class Text;
}
namespace tween {
class TweenScale;
}

namespace ui {

class UILifeCounter : public host::Component {
public:
    host::Ref<host::Text> text;
    host::Ref<tween::TweenScale> icon;

    int Count() const { return count_; }
    // A lower count first replays the icon (ForceIn); then the count is stored and shown.
    void SetCount(int value);

private:
    int count_ = 0;
};

}  // namespace ui
