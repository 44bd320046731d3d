#pragma once
// A column of short pop-up tips: plain text, or the start of a level. Requests queue up and come
// out one every addTime seconds of game time; each new tip pushes the shown ones one step on.
//
// Steps: a tip enters from step 0 and moves to step 1; steps 1..n-2 are where shown tips stand;
// the oldest tip pushed onto the last step (n-1) goes idle there without any other transition, so
// the last step is the leaving pose. A tip that stays longer than its step's stayTime fades out
// (alpha 0, half its scale) where it stands. Idle tips are reused before a new one is made from
// popTipItemTemplate (whose root must carry a UIPopTipItem; it is made a child of this object).
//
// Everything runs on game time, the step transitions included: at time scale 0 the tips freeze.
//
// The loader has no record values, so the step table is authored as parallel lists, entry i of
// each giving step i (as the sound catalogue authors its name table):
//   "stepAlphas":    [0, 1, 1, 1, 0],
//   "stepScales":    [0.6, 1, 0.9, 0.8, 0.7],
//   "stepOffsets":   [[0, -80], [0, 0], [0, 70], [0, 140], [0, 210]],
//   "stepStayTimes": [0, 2.5, 2, 1.5, 0]
// They become stepInfos when the list is created, one row per entry (the loader refuses lists of
// different lengths). Code may fill stepInfos directly instead.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/Component.h"
#include "host/MathTypes.h"
#include "host/Reflection.h"
#include "host/Refs.h"

namespace ui {

class UIPopTipItem;

enum class PopTipType : int32_t { None = 0, PureText = 1, Level = 2 };

// What a tip shows: named properties ("text", "level", ...) that the item reads by name.
class PopTipPayload {
public:
    using Value = std::variant<std::string, int>;

    PopTipPayload() = default;
    PopTipPayload(std::string name, Value value) { Set(std::move(name), std::move(value)); }

    // Adds or replaces a property.
    PopTipPayload& Set(std::string name, Value value);
    // The property, or null when there is none of that name.
    const Value* Find(std::string_view name) const;
    // The property as label text (a number in decimal); nothing when there is none of that name.
    std::optional<std::string> Text(std::string_view name) const;

    // Shared payloads of one property.
    static std::shared_ptr<const PopTipPayload> Make(std::string name, Value value);

private:
    std::map<std::string, Value, std::less<>> properties_;
};

class UIPopTip : public host::Component {
public:
    // One request: what kind of tip and what it shows.
    struct Info {
        PopTipType type = PopTipType::None;
        std::shared_ptr<const PopTipPayload> value;
    };
    // One pose of the step table.
    struct StepInfo {
        float alpha = 1.0f;
        float scale = 1.0f;
        host::Vec2 offset{0.0f};  // anchored position inside this list
        float stayTime = 0.0f;    // seconds a tip may stand here before it fades out
    };

    float addTime = 0.5f;   // seconds between two releases
    float stayTime = 0.0f;  // authored for the list as a whole but unused: each step has its own
    float timeStep = 0.3f;  // seconds of each step's transition and of the fade-out
    std::vector<StepInfo> stepInfos;
    // The step table as authored (see the top of this file).
    std::vector<float> stepAlphas;
    std::vector<float> stepScales;
    std::vector<host::Vec2> stepOffsets;
    std::vector<float> stepStayTimes;
    host::TemplateRef popTipItemTemplate;

    std::deque<host::Ref<UIPopTipItem>> activeItems;  // shown, oldest first
    std::deque<host::Ref<UIPopTipItem>> idleItems;    // gone, reused oldest first

    // Queues a tip; it is released on a later frame.
    void Add(PopTipType type, std::shared_ptr<const PopTipPayload> value);
    // A plain text tip (property "text").
    void AddPureText(const std::string& text);
    // "LEVEL n STARTS" (integer property "level").
    void AddLevel(int level);
    // Pushes every shown tip one step on; the oldest one reaching the last step goes idle.
    void MoveAll();
    // Destroys the shown tips and drops the queued requests; idle tips stay for reuse.
    void Clear();

    size_t PendingCount() const { return infos_.size(); }

protected:
    void OnCreate() override;
    void OnTick() override;

private:
    // Stay timers of the shown tips; a tip that times out fades and goes idle.
    void AdvanceStays(double delta);
    void Release();
    UIPopTipItem* TakeIdle();
    UIPopTipItem* Spawn();
    void Retire(UIPopTipItem& item);
    static void DropDead(std::deque<host::Ref<UIPopTipItem>>& items);

    double addTimer_ = 0.0;
    std::deque<Info> infos_;
    std::vector<host::Ref<UIPopTipItem>> shownScratch_;  // AdvanceStays' copy of activeItems
};

}  // namespace ui

template <>
struct host::EnumTraits<ui::PopTipType> {
    static const host::EnumInfo& Info();
};
