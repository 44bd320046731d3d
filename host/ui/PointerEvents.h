#pragma once
// What the UI event system tells the components under the pointer, and the interfaces through
// which they hear it. A component takes part by deriving from IPointerHandler and/or IMoveHandler
// besides host::Component; the event data is valid only during the call.

#include "host/Handle.h"
#include "host/MathTypes.h"

namespace host {

struct PointerEvent {
    // Where the pointer is, in screen pixels (origin top left, y down).
    Vec2 position{0.0f};
    // Where the press that this event belongs to began.
    Vec2 pressPosition{0.0f};
    // Presses in a quick run on the same object (1, 2, 3, ...); 0 for an event without a press.
    int clickCount = 0;
    // The object the pointer ray hit first (a descendant of the receiver, or the receiver itself).
    ObjectId hit;
};

enum class MoveDirection { Left, Up, Right, Down };

struct MoveEvent {
    MoveDirection moveDir = MoveDirection::Left;
    // The direction as a unit vector, x right and y up.
    Vec2 moveVector{-1.0f, 0.0f};
};

// Pointer callbacks, delivered to the nearest enabled handler at or above the hit object.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    // The pointer moved onto this handler's object (or one of its children).
    virtual void OnPointerEnter(const PointerEvent& event) { (void)event; }
    // The pointer left it (or it stopped being hit-testable).
    virtual void OnPointerExit(const PointerEvent& event) { (void)event; }
    // A press began over it.
    virtual void OnPointerDown(const PointerEvent& event) { (void)event; }
    // The press that began over it ended, wherever the pointer is now.
    virtual void OnPointerUp(const PointerEvent& event) { (void)event; }
    // The press that began over it ended over it too.
    virtual void OnPointerClick(const PointerEvent& event) { (void)event; }
    // True when a press on this handler is feedback only and still counts as a game tap.
    virtual bool PressReachesGame() const { return false; }
};

// Navigation moves (arrow keys) for the selected object: the one pressed last.
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(const MoveEvent& event) = 0;
};

}  // namespace host
