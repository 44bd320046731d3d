#pragma once
// The layer of point markers over the level: each scoring event puts a marker ("+ 5", "- 3") at
// the canvas position of its world point, made from the template of its kind, a child of this
// object. Anchored positions are canvas positions relative to the UI root's centre, so this object
// should cover the root with its pivot and the markers' anchors at the centre.
//
// The loader has no record values, so the template table is authored as two parallel lists, entry
// i of each giving row i (as the sound catalogue authors its name table):
//   "templateInfoTypes":     ["AddPoint", "LosePoint"],
//   "templateInfoTemplates": [{"template": "templates/hud-add.json"}, {"template": "templates/hud-lose.json"}]
// They become templateInfos when the area is created, one row per entry (the loader refuses lists of
// different lengths). Code may fill templateInfos directly instead.

#include <cstdint>
#include <vector>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/Reflection.h"
#include "host/Refs.h"

namespace ui {

class UIHudItem;

class UIHudArea : public host::Component {
public:
    enum class Type : int32_t { AddPoint = 0, LosePoint = 1 };

    struct TemplateInfo {
        Type type = Type::AddPoint;
        host::TemplateRef template_;
    };

    std::vector<TemplateInfo> templateInfos;
    // The table as authored (see the top of this file).
    std::vector<Type> templateInfoTypes;
    std::vector<host::TemplateRef> templateInfoTemplates;

    // A marker of `value` at the world point (x, y, 0), made from the first row of `type` that has
    // a template, placed and started; null (and nothing made) when there is none.
    UIHudItem* Add(int value, host::Vec2 worldPos, Type type);
    // A marker at the world point as it is, a loss (negative value) with the LosePoint template.
    UIHudItem* AddPoints(int value, host::Vec3 worldPos);

protected:
    void OnCreate() override;

private:
    UIHudItem* AddAt(int value, host::Vec3 worldPos, Type type);
};

}  // namespace ui

template <>
struct host::EnumTraits<ui::UIHudArea::Type> {
    static const host::EnumInfo& Info();
};
