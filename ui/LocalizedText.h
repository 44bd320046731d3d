#pragma once
// Puts the current language's text for `key` into the Text label on its object when created; the
// authored text stays where the language's table has no such key.

#include <string>

#include "host/Component.h"

namespace ui {

class LocalizedText : public host::Component {
public:
    std::string key;

protected:
    void OnCreate() override;
};

}  // namespace ui
