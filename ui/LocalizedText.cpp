/*
 * Sets the label once, at creation; a later change of key or language is not followed here.
 */
#include "ui/LocalizedText.h"

#include "host/canvas/Text.h"
#include "util/TextUtils.h"

namespace ui {

void LocalizedText::OnCreate() {
    host::Text* label = GetComponent<host::Text>();
    if (!label) return;
    if (auto text = util::TextUtils::Loc(key)) label->SetText(*text);
}

}  // namespace ui
