/*
 * Component's sequence, delayed-call and time methods forward to the engine, passing the component
 * along so the engine knows whose work it is. They reach the engine through the object pointer, so
 * the component must already belong to an object. Two free functions stand beside them: one
 * numbers concrete classes, the other runs a registered operation by name once its argument fits.
 */
#include "host/Component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "host/Engine.h"

namespace host {

void Component::SetEnabled(bool enabled) {
    // Setting the same value again must not reach the engine, or it would be told of a change that
    // did not happen.
    if (enabled_ == enabled) return;
    // Stored before the engine is told, so code run from those calls already reads the new state.
    enabled_ = enabled;
    Engine& engine = GetEngine();
    if (enabled) {
        engine.ComponentEnabled(*this);
        engine.EnableComponent(*this);
    } else {
        engine.ComponentDisabled();
        engine.DisableComponent(*this);
    }
}

// Reached only by classes without their own hook: the engine stops calling it.
void Component::OnTick() { tickHooks_ &= static_cast<uint8_t>(~1u); }
// Each default hook clears its own bit: from 3, OnTick leaves 2, then this leaves 0.
void Component::OnLateTick() { tickHooks_ &= static_cast<uint8_t>(~2u); }

void Component::StartSequence(std::string_view name, Sequence sequence) {
    GetEngine().StartSequence(*this, name, std::move(sequence));
}

void Component::StopSequence(std::string_view name) { GetEngine().StopSequences(*this, name, false); }

// The flag asks for everything, not the empty name: sequences started without a name carry an
// empty one too.
void Component::StopAllSequences() { GetEngine().StopSequences(*this, {}, true); }

bool Component::IsSequenceRunning(std::string_view name) const {
    return GetEngine().IsSequenceRunning(*this, name);
}

void Component::CallLater(std::string_view operation, float seconds) {
    GetEngine().CallLater(*this, operation, seconds);
}

void Component::CancelCalls() { GetEngine().CancelCalls(*this, {}, true); }

void Component::CancelCalls(std::string_view operation) {
    GetEngine().CancelCalls(*this, operation, false);
}

bool Component::IsCallPending(std::string_view operation) const {
    return GetEngine().IsCallPending(*this, operation);
}

const Time& Component::FrameTime() const { return GetEngine().GetTime(); }

uint32_t ComponentClassSlot(const std::type_info& type) {
    // Each thread remembers the slots it has asked for by the address of the type's record, so
    // the shared table (locked, hashed by name) is met once per class and thread.
    thread_local std::unordered_map<const std::type_info*, uint32_t> known;
    if (auto it = known.find(&type); it != known.end()) return it->second;
    // Engines on several threads share the numbering.
    static std::mutex mutex;
    static std::unordered_map<std::type_index, uint32_t> slots;
    const std::lock_guard<std::mutex> lock(mutex);
    // The size is read before the insertion, so the first class gets 1 and the second 2, keeping 0
    // for "not added yet". A class already present keeps its number.
    const uint32_t slot = slots.try_emplace(std::type_index(type), static_cast<uint32_t>(slots.size() + 1)).first->second;
    known.emplace(&type, slot);
    return slot;
}

bool CallOperation(Component& component, std::string_view operation, const OpValue& arg,
                   OpValue* result) {
    const TypeInfo* type = component.Type();
    const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
    if (!op) return false;
    // Works on a copy: an int 3 becomes 3.0f for a Float operation, while a float for an Int
    // operation is refused below.
    OpValue converted = arg;
    // Designers write whole numbers for float arguments.
    if (op->arg == OpKind::Float)
        if (auto* i = std::get_if<int>(&arg)) converted = static_cast<float>(*i);
    const bool matches = (op->arg == OpKind::None && std::holds_alternative<std::monostate>(converted)) ||
                         (op->arg == OpKind::Bool && std::holds_alternative<bool>(converted)) ||
                         (op->arg == OpKind::Int && std::holds_alternative<int>(converted)) ||
                         (op->arg == OpKind::Float && std::holds_alternative<float>(converted)) ||
                         (op->arg == OpKind::String && std::holds_alternative<std::string>(converted)) ||
                         (op->arg == OpKind::Object && std::holds_alternative<ObjectId>(converted)) ||
                         (op->arg == OpKind::Vec2 && std::holds_alternative<Vec2>(converted)) ||
                         (op->arg == OpKind::Vec3 && std::holds_alternative<Vec3>(converted)) ||
                         (op->arg == OpKind::Vec4 && std::holds_alternative<Vec4>(converted)) ||
                         (op->arg == OpKind::Color && std::holds_alternative<Color>(converted));
    if (!matches) return false;
    OpValue r = op->call(component, converted);
    // Written only on success; after a false return the caller's result is unchanged.
    if (result) *result = std::move(r);
    return true;
}

}  // namespace host
