#pragma once
// Relays the contacts of its object's trigger volume to designer events, for volumes on the
// layers of `layerMask`. The handlers are given the other volume's object.

#include <cstdint>

#include "host/Component.h"
#include "host/DesignerEvent.h"

namespace util {

// A designer event whose handlers take the other volume (as its object).
using TriggerEvent = host::DesignerEvent;

class ColliderTriggerEventReceiver : public host::Component {
public:
    int32_t layerMask = 0;  // bit n: report volumes on layer n (layer 31 never counts)
    TriggerEvent onTriggerEnter;
    TriggerEvent onTriggerExit;

protected:
    void OnTriggerEnter(host::Collider& other) override;
    void OnTriggerExit(host::Collider& other) override;
};

}  // namespace util
