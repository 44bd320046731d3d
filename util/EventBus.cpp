/*
 * Immediate and delayed emissions meet in Publish, which traces the event, stores its data and
 * then runs the handlers. Delayed ones wait in pending_ until the input-phase hook calls EmitDue.
 * Handlers may call back into the bus, so both loops run over separate lists rather than the
 * members.
 */
#include "util/EventBus.h"

#include <algorithm>

#include "host/Trace.h"

namespace util {

EventBus::EventBus(host::Engine& engine) : engine_(engine) {
    // The hook keeps a bare this, so the bus must live as long as the engine can run it.
    engine_.AddHook(host::FramePhase::Input, [this] { EmitDue(); });
}

int EventBus::Subscribe(std::string name, Handler handler) {
    // Ids start at 1 and are not reused, so unsubscribing a stale one removes nothing.
    subscriptions_.push_back({nextId_, std::move(name), std::move(handler)});
    return nextId_++;
}

void EventBus::Unsubscribe(int id) {
    std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

void EventBus::Publish(const std::string& name, EventData data) {
    host::Trace& trace = engine_.GetTrace();
    if (trace.Enabled()) trace.Event("bus").Field("name", name).Field("data", data.is_null() ? "" : data.dump());
    // Stored before the handlers run, so Last() called from one of them already gives this
    // emission's data.
    last_[name] = data;
    // Handlers may subscribe or unsubscribe: each one still subscribed is looked up again.
    std::vector<int> ids;
    for (const Subscription& s : subscriptions_)
        if (s.name == name || s.name == "*") ids.push_back(s.id);
    for (int id : ids) {
        auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(), [id](const Subscription& s) { return s.id == id; });
        if (it == subscriptions_.end()) continue;
        const Handler handler = it->handler;  // a copy: the handler may unsubscribe itself
        handler(name, data);
    }
}

void EventBus::PublishLater(std::string name, EventData data, double seconds) {
    pending_.push_back({engine_.GetTime().unscaledTime + seconds, std::move(name), std::move(data)});
}

const EventData* EventBus::Last(const std::string& name) const {
    auto it = last_.find(name);
    return it == last_.end() ? nullptr : &it->second;
}

void EventBus::EmitDue() {
    // The small margin lets an event that misses the frame time by a rounding error go out now
    // instead of a frame later.
    const double now = engine_.GetTime().unscaledTime + host::kTimeEpsilon;
    // Taken out first: an emission may publish later again.
    std::vector<Pending> due;
    // Keeps publishing order, not due order: of two events that fall due in the same frame, the
    // one published first goes out first, even if its delay was longer.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) Publish(p.name, std::move(p.data));
}

}  // namespace util
