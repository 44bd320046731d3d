#pragma once
// Designer events: handler lists bound in scene data. Each handler names a target (a component,
// or a scene object for the object's own operations "SetActive" and "Destroy"), an operation and
// an optional constant argument. Invoking runs the handlers in order; a handler whose target is
// gone, or whose operation does not exist, is skipped.

#include <string>
#include <vector>

#include "host/Handle.h"
#include "host/Reflection.h"

namespace host {

class DesignerEvent {
public:
    struct Handler {
        ObjectId object;        // target object (always set)
        ComponentId component;  // target component; null means the object itself
        std::string operation;
        OpValue arg;  // monostate when the operation takes none
    };

    void AddHandler(Handler handler) { handlers_.push_back(std::move(handler)); }
    void Clear() { handlers_.clear(); }
    const std::vector<Handler>& Handlers() const { return handlers_; }
    bool Empty() const { return handlers_.empty(); }

    // Runs the handlers; one without a constant argument whose operation takes one is given
    // `eventArg` (e.g. the other volume of a trigger contact).
    void Invoke(const OpValue& eventArg = {}) const;

private:
    std::vector<Handler> handlers_;
};

// A bound operation with no argument that returns a value, set in scene data (duration providers).
class OperationRef {
public:
    OperationRef() = default;
    OperationRef(ComponentId target, std::string operation)
        : target_(target), operation_(std::move(operation)) {}

    ComponentId Target() const { return target_; }
    const std::string& Operation() const { return operation_; }
    // The operation's result; monostate when the target is gone.
    OpValue Call() const;

private:
    ComponentId target_;
    std::string operation_;
};

template <>
struct FieldTraits<DesignerEvent> {
    static FieldType Type() { return FieldType{FieldKind::Event}; }
    static void Assign(DesignerEvent& dst, const FieldValue& v) {
        if (auto* p = std::get_if<std::shared_ptr<const DesignerEvent>>(&v.value))
            dst = *p ? **p : DesignerEvent{};
    }
    static FieldValue Read(const DesignerEvent& v) { return {std::make_shared<const DesignerEvent>(v)}; }
};

// Duration providers and similar: empty when not bound.
template <>
struct FieldTraits<std::shared_ptr<const OperationRef>> {
    static FieldType Type() { return FieldType{FieldKind::Operation}; }
    static void Assign(std::shared_ptr<const OperationRef>& dst, const FieldValue& v) {
        if (auto* p = std::get_if<std::shared_ptr<const OperationRef>>(&v.value)) dst = *p;
    }
    static FieldValue Read(const std::shared_ptr<const OperationRef>& v) { return {v}; }
};

}  // namespace host
