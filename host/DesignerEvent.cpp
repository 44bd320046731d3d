#include "host/DesignerEvent.h"

#include "host/Component.h"
#include "host/Engine.h"
#include "host/Refs.h"

namespace host {

void DesignerEvent::Invoke(const OpValue& eventArg) const {
    // Handlers may destroy or deactivate the targets of later ones; each is looked up afresh.
    for (size_t i = 0; i < handlers_.size(); ++i) {
        const Handler& h = handlers_[i];
        if (h.component) {
            Component* c = ResolveComponent(h.component);
            if (!c) continue;
            // The event's own value goes only to operations that take an argument, so a handler
            // without one (ForceIn on a trigger contact) still runs.
            const OperationInfo* op = c->Type() ? c->Type()->FindOperation(h.operation) : nullptr;
            const bool takesEventArg = std::holds_alternative<std::monostate>(h.arg) && op && op->arg != OpKind::None;
            CallOperation(*c, h.operation, takesEventArg ? eventArg : h.arg);
            continue;
        }
        GameObject* object = ResolveObject(h.object);
        if (!object) continue;
        if (h.operation == "SetActive") {
            if (auto* b = std::get_if<bool>(&h.arg)) object->SetActive(*b);
        } else if (h.operation == "Destroy") {
            object->GetEngine().Destroy(object);
        }
    }
}

OpValue OperationRef::Call() const {
    OpValue result;
    if (Component* c = ResolveComponent(target_)) CallOperation(*c, operation_, {}, &result);
    return result;
}

}  // namespace host
