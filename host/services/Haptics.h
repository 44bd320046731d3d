#pragma once
// The device's haptics: SDL rumble where a haptic device exists, nothing otherwise. Every request
// is recorded in the trace (`haptic`, `kind`), device or not.

#include <string_view>

#include "host/Engine.h"

namespace host {

class Haptics : public EngineService {
public:
    explicit Haptics(Engine& engine) : engine_(engine) {}
    ~Haptics() override;

    // Plays one pattern of `strength` 0..1 for `seconds`; strength 0 is recorded and plays nothing.
    void Play(std::string_view kindName, float strength, float seconds);
    // Looks for a rumble device; the windowed game calls this once after SDL has started.
    void OpenDevice();

private:
    Engine& engine_;
    void* device_ = nullptr;  // SDL_Haptic*, kept opaque so SDL stays out of this header
};

}  // namespace host
