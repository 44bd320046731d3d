#include "tween/Tweenable.h"

#include "host/Engine.h"
#include "host/Trace.h"

namespace tween {

void Tweenable::TraceCompletion(bool in) const {
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled())
        trace.Event("tween")
            .Field("object", Object().Name())
            .Field("component", Type() ? Type()->name : std::string("Tweenable"))
            .Field("event", in ? "in" : "out");
}

}  // namespace tween
