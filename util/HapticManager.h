#pragma once
// The haptic service: made on first use from the resource "SYS Haptic Manager", kept across scene
// loads. Its own enabled flag is the switch: a disabled service plays nothing.

#include "host/Component.h"
#include "host/Refs.h"
#include "util/HapticKind.h"

namespace util {

class HapticManager : public host::Component {
public:
    // The live service, instantiated from its resource when there is none.
    static HapticManager* Instance();
    // Plays the pattern of `kind` once when enabled; kind None plays nothing.
    void Trigger(HapticKind kind);

private:
    static thread_local host::Ref<HapticManager> instance;
};

}  // namespace util
