#pragma once
// The event bus: string-keyed publish/subscribe for tools, the web page and tests to follow the
// game without touching its code. One per engine. An event carries a JSON object of named values;
// the bus keeps each event's last data, can emit an event after a delay (real seconds, counted in
// the frames' input phase) and traces every emission as `bus` with `name` and `data`.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/Engine.h"

namespace util {

using EventData = nlohmann::json;  // an object, or null for no data

class EventBus : public host::EngineService {
public:
    using Handler = std::function<void(const std::string& name, const EventData& data)>;

    explicit EventBus(host::Engine& engine);
    static EventBus& Of(host::Engine& engine) { return engine.Service<EventBus>(); }

    // Calls `handler` on every emission of `name` ("*": of every event) until Unsubscribe(id).
    int Subscribe(std::string name, Handler handler);
    void Unsubscribe(int id);

    // Emits now: handlers subscribed when the emission starts run in subscription order.
    void Publish(const std::string& name, EventData data = nullptr);
    // Emits once `seconds` of real time have passed, in a later frame's input phase.
    void PublishLater(std::string name, EventData data, double seconds);
    // The data of the last emission of `name`; null when it was never emitted.
    const EventData* Last(const std::string& name) const;

private:
    struct Subscription {
        int id;
        std::string name;
        Handler handler;
    };
    struct Pending {
        double due;
        std::string name;
        EventData data;
    };
    void EmitDue();

    host::Engine& engine_;
    std::vector<Subscription> subscriptions_;
    std::vector<Pending> pending_;  // in the order published
    std::unordered_map<std::string, EventData> last_;
    int nextId_ = 1;
};

}  // namespace util
