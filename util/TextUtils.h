#pragma once
// Text helpers: localized strings, short numbers ("1.5K") and clock display ("1:05").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

struct TextUtils {
    // The current language's text for `key`, fixed for right-to-left display; none when the
    // table has no such key.
    static std::optional<std::string> Loc(std::string_view key);
    // Loc in upper case; none when the key is missing.
    static std::optional<std::string> LocUpper(std::string_view key);
    // Short display of a count: plain up to 999, then 1.0K, 1.0M, 1.0B, 1.0T with one decimal
    // (rounded half away from zero, the language's decimal separator); 2^63-1 in plain digits.
    static std::string Parse(int64_t num);
    // "M:SS" of a number of seconds, minutes truncated towards zero; negatives keep their sign
    // on both fields ("0:-05"); no hours (3600 gives "60:00").
    static std::string SecToTime(int32_t sec);
    // Upper case of UTF-8 text for Latin, Greek and Cyrillic letters.
    static std::string ToUpper(std::string_view utf8);
};

}  // namespace util
