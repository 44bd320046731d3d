/*
 * Gives the tween family its completion trace and turns a bound operation's answer into a duration
 * in seconds.
 */
#include "tween/Tweenable.h"

#include "host/Engine.h"
#include "host/Trace.h"

namespace tween {

void TweenBase::TraceCompletion(bool in) const {
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled())
        trace.Event("tween")
            .Field("object", Object().Name())
            .Field("component", Type() ? Type()->name : std::string("Tweenable"))
            .Field("event", in ? "in" : "out");
}

float TweenBase::Duration(const ExternalTimeDelegate& provider, float fallback) {
    if (!provider) return fallback;
    const host::OpValue result = provider->Call();
    if (const float* f = std::get_if<float>(&result)) return *f;
    // An operation may answer with a whole number, so 2 becomes 2.0f; a value of neither type
    // gives the fallback.
    if (const int* i = std::get_if<int>(&result)) return static_cast<float>(*i);
    return fallback;
}

}  // namespace tween
