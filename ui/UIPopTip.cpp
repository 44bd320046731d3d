/*
 * Queues tip requests and shows them as a moving column of reused items. Each tick drops dead
 * items and advances the stay timers, then releases one request once enough game time has built
 * up. A release fills an idle or new item, appends it to activeItems and pushes the whole column
 * one step on. An item that times out or reaches the last step moves to idleItems. activeItems
 * stays in order of age, which is why only its front is tested for the last step.
 */
#include "ui/UIPopTip.h"

#include <algorithm>
#include <string>

#include "audio/AudioData.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Time.h"
#include "host/Trace.h"
#include "ui/UIPopTipItem.h"

const host::EnumInfo& host::EnumTraits<ui::PopTipType>::Info() {
    // Repeats the enum by hand, so a new PopTipType value needs its pair here too.
    static const host::EnumInfo info{"PopTipType", {{"None", 0}, {"PureText", 1}, {"Level", 2}}};
    return info;
}

namespace ui {

// --- payload -------------------------------------------------------------------------------------

PopTipPayload& PopTipPayload::Set(std::string name, Value value) {
    properties_.insert_or_assign(std::move(name), std::move(value));
    return *this;
}

const PopTipPayload::Value* PopTipPayload::Find(std::string_view name) const {
    // The map's transparent comparator accepts the string_view directly, with no temporary string.
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : &it->second;
}

std::optional<std::string> PopTipPayload::Text(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return std::nullopt;
    if (const int* n = std::get_if<int>(v)) return std::to_string(*n);
    // With int ruled out above, the string is the one alternative left.
    return std::get<std::string>(*v);
}

std::shared_ptr<const PopTipPayload> PopTipPayload::Make(std::string name, Value value) {
    return std::make_shared<const PopTipPayload>(std::move(name), std::move(value));
}

// --- list ----------------------------------------------------------------------------------------

void UIPopTip::OnCreate() {
    const size_t sizes[] = {stepAlphas.size(), stepScales.size(), stepOffsets.size(), stepStayTimes.size()};
    // Rows stop at the shortest list; one empty list beside filled ones leaves no rows and leads
    // to the log line below.
    const size_t rows = *std::min_element(std::begin(sizes), std::end(sizes));
    const size_t most = *std::max_element(std::begin(sizes), std::end(sizes));
    if (most == 0) return;  // nothing authored: stepInfos is the code's (authored lists are checked at load)
    stepInfos.clear();
    for (size_t i = 0; i < rows; ++i) stepInfos.push_back({stepAlphas[i], stepScales[i], stepOffsets[i], stepStayTimes[i]});
    if (stepInfos.size() < 2) host::LogLine("UIPopTip " + Object().Name() + ": fewer than 2 steps, no tip will show");
}

void UIPopTip::Add(PopTipType type, std::shared_ptr<const PopTipPayload> value) {
    infos_.push_back({type, std::move(value)});
}

void UIPopTip::AddPureText(const std::string& text) { Add(PopTipType::PureText, PopTipPayload::Make("text", text)); }

void UIPopTip::AddLevel(int level) { Add(PopTipType::Level, PopTipPayload::Make("level", level)); }

void UIPopTip::DropDead(std::deque<host::Ref<UIPopTipItem>>& items) {
    if (items.empty()) return;  // most ticks show no tip
    // One asked to go counts as gone already: it would vanish at the end of the frame.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const host::Ref<UIPopTipItem>& r) { return !r || r->Object().IsDestroyPending(); }),
                items.end());
}

void UIPopTip::OnTick() {
    DropDead(activeItems);
    const float delta = FrameTime().deltaTime;
    // Stays advance before the release, so an item that times out in this tick can be reused by
    // Release() in the same tick.
    AdvanceStays(delta);

    if (infos_.empty()) return;  // the timer waits with the queue
    // A table that cannot place a tip keeps the requests until one can.
    if (stepInfos.size() < 2) return;
    // A stopped clock releases nothing, even with addTime 0.
    if (delta <= 0.0f) return;
    addTimer_ += delta;
    // With addTime 0.5 and ticks of 0.2 the timer reads 0.2, 0.4, 0.6, and the third tick
    // releases. The tolerance keeps a sum a hair below 0.5 from costing one more tick. The reset
    // to zero drops the surplus 0.1 instead of carrying it over.
    if (addTimer_ < static_cast<double>(addTime) - host::kTimeEpsilon) return;
    addTimer_ = 0.0;
    Release();
}

void UIPopTip::AdvanceStays(double delta) {
    if (activeItems.empty()) return;
    // Over a copy: a tip that times out leaves activeItems. The copy's storage is kept for the
    // next tick (taken while in use, so a nested call would simply make its own).
    std::vector<host::Ref<UIPopTipItem>> shown = std::move(shownScratch_);
    shown.assign(activeItems.begin(), activeItems.end());
    for (const host::Ref<UIPopTipItem>& ref : shown) {
        UIPopTipItem* item = ref.Get();
        if (item && item->isActive && item->Stay(delta)) Retire(*item);
    }
    shownScratch_ = std::move(shown);
}

void UIPopTip::Retire(UIPopTipItem& item) {
    item.isActive = false;
    // Searched by id, because a tip can time out at any place in the column, not just at the
    // front.
    const host::ComponentId id = item.Id();
    activeItems.erase(std::remove_if(activeItems.begin(), activeItems.end(),
                                     [id](const host::Ref<UIPopTipItem>& r) { return r.Id() == id; }),
                      activeItems.end());
    idleItems.push_back(&item);
}

UIPopTipItem* UIPopTip::TakeIdle() {
    // Idle items may have been destroyed since they were parked; such entries are discarded on the
    // way to the first live one.
    while (!idleItems.empty()) {
        UIPopTipItem* item = idleItems.front().Get();
        idleItems.pop_front();
        if (item && !item->Object().IsDestroyPending()) return item;
    }
    return nullptr;
}

UIPopTipItem* UIPopTip::Spawn() {
    if (!popTipItemTemplate) return nullptr;
    // Made a child of this object because UIPopTipItem looks for its list on its parent when it is
    // created.
    host::GameObject* object = GetEngine().Instantiate(*popTipItemTemplate, &Object());
    if (!object) return nullptr;
    UIPopTipItem* item = object->GetComponent<UIPopTipItem>();
    if (!item) {
        host::LogLine("UIPopTip " + Object().Name() + ": the item template has no UIPopTipItem");
        // Without this, each failed attempt would leave a stray child under the list.
        GetEngine().Destroy(object);
    }
    return item;
}

void UIPopTip::Release() {
    // Needs a non-empty queue, which OnTick checks before calling.
    Info info = std::move(infos_.front());
    infos_.pop_front();
    UIPopTipItem* item = TakeIdle();
    if (!item) item = Spawn();
    if (!item) return;
    if (item->audioIn) item->audioIn->Play();
    item->SetValue(std::move(info.value));
    item->SetTipType(info.type);
    // Order matters: Reset puts the item at step 0, and it must be in activeItems before MoveAll,
    // which takes it to step 1 while the older tips make room.
    item->Reset();
    item->isActive = true;
    activeItems.push_back(item);
    MoveAll();
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled()) trace.Event("tip").Field("list", Object().Name()).Field("text", item->LabelText());
}

void UIPopTip::MoveAll() {
    // MoveAll can also be called from outside a tick, and the front is dereferenced below without
    // a null test, so dead entries must go first.
    DropDead(activeItems);
    for (const host::Ref<UIPopTipItem>& ref : activeItems)
        if (UIPopTipItem* item = ref.Get()) item->Step();
    if (activeItems.empty() || stepInfos.empty()) return;
    UIPopTipItem* oldest = activeItems.front().Get();
    // With five steps the last index is 4, so the front leaves on the push that takes it from 3 to
    // 4. Tips enter one per push, so no two arrive together.
    if (oldest->step != static_cast<int>(stepInfos.size()) - 1) return;
    // The last step is the leaving pose: no fade on top of it.
    oldest->isActive = false;
    activeItems.pop_front();
    idleItems.push_back(oldest);
}

void UIPopTip::Clear() {
    // Destroys without erasing, so the loop's iterators stay valid; the deque is emptied
    // afterwards.
    for (const host::Ref<UIPopTipItem>& ref : activeItems)
        if (UIPopTipItem* item = ref.Get()) GetEngine().Destroy(&item->Object());
    activeItems.clear();
    infos_.clear();
}

}  // namespace ui
