/*
 * Turns pointer and key events into one-frame edges and lasting held state; an edge is recorded
 * only when the held state changes.
 */
#include "host/Input.h"

namespace host {

void Input::BeginFrame() {
    pointerDown_ = false;
    pointerUp_ = false;
    // Clearing wipes every bucket even of an empty set.
    if (!keysDown_.empty()) keysDown_.clear();
    if (!keysUp_.empty()) keysUp_.clear();
}

void Input::PressPointer(Vec2 position) {
    pointerPosition_ = position;
    if (!pointerHeld_) pointerDown_ = true;
    pointerHeld_ = true;
}

void Input::ReleasePointer(Vec2 position) {
    pointerPosition_ = position;
    if (pointerHeld_) pointerUp_ = true;
    pointerHeld_ = false;
}

void Input::PressKey(KeyCode key) {
    // A repeated press of a held key inserts nothing, so it makes no second edge.
    if (keysHeld_.insert(key).second) keysDown_.insert(key);
}

void Input::ReleaseKey(KeyCode key) {
    if (keysHeld_.erase(key) != 0) keysUp_.insert(key);
}

}  // namespace host
