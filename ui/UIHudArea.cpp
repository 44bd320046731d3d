/*
 * Spawns markers for gained and lost points. Add and AddPoints both end in AddAt, which picks a
 * template by type, projects the world point through UIGame, instantiates the marker, fills it in
 * and starts it. A null result means that no usable template was found or that the marker could
 * not be made.
 */
#include "ui/UIHudArea.h"

#include <algorithm>
#include <string>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Trace.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/Text.h"
#include "ui/UIGame.h"
#include "ui/UIHudItem.h"

const host::EnumInfo& host::EnumTraits<ui::UIHudArea::Type>::Info() {
    static const host::EnumInfo info{"HudType", {{"AddPoint", 0}, {"LosePoint", 1}}};
    return info;
}

namespace ui {

void UIHudArea::OnCreate() {
    // Rows without a partner are dropped: two types and one template give one row.
    const size_t rows = std::min(templateInfoTypes.size(), templateInfoTemplates.size());
    const size_t most = std::max(templateInfoTypes.size(), templateInfoTemplates.size());
    if (most == 0) return;  // nothing authored: templateInfos is the code's (authored lists are checked at load)
    templateInfos.clear();
    for (size_t i = 0; i < rows; ++i) templateInfos.push_back({templateInfoTypes[i], templateInfoTemplates[i]});
}

UIHudItem* UIHudArea::Add(int value, host::Vec2 worldPos, Type type) {
    return AddAt(value, host::Vec3(worldPos, 0.0f), type);
}

UIHudItem* UIHudArea::AddPoints(int value, host::Vec3 worldPos) {
    // Zero counts as a gain.
    return AddAt(value, worldPos, value < 0 ? Type::LosePoint : Type::AddPoint);
}

UIHudItem* UIHudArea::AddAt(int value, host::Vec3 worldPos, Type type) {
    // A row with an empty template is passed over, so a later row of the same type can serve.
    auto row = std::find_if(templateInfos.begin(), templateInfos.end(),
                            [type](const TemplateInfo& t) { return t.type == type && t.template_; });
    if (row == templateInfos.end()) return nullptr;
    const UIGame* root = UIGame::Instance();
    // Without a UI root the marker goes to (0, 0).
    const host::Vec2 canvas = root ? root->WorldToCanvas(worldPos) : host::Vec2(0.0f);
    host::GameObject* object = GetEngine().Instantiate(*row->template_, &Object());
    if (!object) return nullptr;
    UIHudItem* item = object->GetComponent<UIHudItem>();
    if (!item) {
        host::LogLine("UIHudArea " + Object().Name() + ": the marker template has no UIHudItem");
        // Removes the new object, which no caller would get to hold.
        GetEngine().Destroy(object);
        return nullptr;
    }
    item->SetPoint(value);
    // Before In(): a relative position tween takes where the marker is as its origin.
    if (host::RectTransform* rect = object->GetComponent<host::RectTransform>()) rect->SetAnchoredPosition(canvas);
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled()) {
        const host::Text* label = item->text.Get();
        trace.Event("hud").Field("text", label ? label->text : std::string()).Field("x", canvas.x).Field("y", canvas.y);
    }
    item->In();
    return item;
}

}  // namespace ui
