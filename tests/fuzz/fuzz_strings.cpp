// String tables: the parser, and the right-to-left reordering every text of a table goes through.

#include <cstdint>
#include <map>
#include <string>

#include "host/services/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string, std::less<>> strings;
    std::string error;
    if (host::Localization::ParseStringTable(text, strings, error))
        for (const auto& [key, value] : strings) host::Localization::FixRightToLeft(value);
    host::Localization::FixRightToLeft(text);
    return 0;
}
