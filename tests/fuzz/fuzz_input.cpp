// The input-script parser; each event it accepts holds numbers the session can use.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<host::InputEvent> events;
    std::string error;
    host::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", events, error);
    double previous = 0.0;
    for (const host::InputEvent& e : events) {
        if (!std::isfinite(e.time) || e.time < previous || !std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
        previous = e.time;
    }
    if (error.size() > 400) std::abort();  // error lines quote input cut short
    return 0;
}
