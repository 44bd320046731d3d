// The store parser: what it reads, written back as the store writes it, must read back the
// same and sound.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const host::Prefs::Contents first = host::Prefs::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string rewritten = host::Prefs::Format(first.values, first.kept);
    const host::Prefs::Contents second = host::Prefs::Parse(rewritten);
    if (!second.damage.empty() || second.values != first.values || second.kept != first.kept) std::abort();
    return 0;
}
