/*
 * Looks up localized text, formats numbers and times, and upper-cases UTF-8. Lookup and the
 * decimal separator both depend on the current engine's localization service; without an engine
 * there is no text and the separator is a point. LocUpper joins the first and last parts, casing
 * the text after its right-to-left fix.
 */
#include "util/TextUtils.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "host/Engine.h"
#include "host/services/Localization.h"

namespace util {

namespace {

host::Localization* CurrentLocalization() {
    host::Engine* engine = host::Engine::Current();
    return engine ? &engine->Service<host::Localization>() : nullptr;
}

// Languages that write a decimal comma.
char DecimalSeparator() {
    host::Localization* loc = CurrentLocalization();
    if (!loc) return '.';
    static const char* const comma[] = {"de", "fr", "es", "it", "pt", "ru", "nl", "pl", "tr", "sv",
                                        "da", "fi", "nb", "no", "cs", "id", "uk", "ro", "hu", "el"};
    for (const char* c : comma)
        if (loc->Language() == c) return ',';
    return '.';
}

// "%.1f" with ties rounded away from zero, as the display format does (printf rounds them to even).
std::string OneDecimal(float value) {
    // Rounding to whole tenths first lets a carry reach the integer part: 9.96 becomes 100 tenths
    // and prints as 10.0.
    const long long tenths = std::llround(static_cast<double>(value) * 10.0);
    const long long whole = std::llabs(tenths) / 10;
    const long long tenth = std::llabs(tenths) % 10;
    // The sign comes from the rounded tenths, so -0.04 prints as 0.0 without a minus.
    std::string out = tenths < 0 ? "-" : "";
    out += std::to_string(whole);
    out += DecimalSeparator();
    out += std::to_string(tenth);
    return out;
}

// Zero-padded to at least `digits`, sign in front ("-05").
std::string Padded(int32_t v, size_t digits) {
    // Widened before taking the absolute value, since the lowest int32 has no positive counterpart
    // in 32 bits.
    std::string s = std::to_string(std::llabs(static_cast<long long>(v)));
    if (s.size() < digits) s.insert(0, digits - s.size(), '0');
    if (v < 0) s.insert(0, 1, '-');
    return s;
}

// The lead byte carries the length and the top bits, each further byte six more bits: U+00E9
// becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One code point in, one out, for Latin, Greek and Cyrillic letters in the ranges below.
// Everything else comes back unchanged, including U+00DF, whose usual capital form is two letters.
uint32_t UpperOf(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    // U+00F7 is the division sign, which sits among the letters but has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    // The capital of this letter lies outside Latin-1, so the fixed offset does not fit.
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A alternates capital/small, except in the 0x139..0x148 and 0x179..0x17E runs.
        const bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Usually the odd code is the small letter (U+0101 to U+0100); in the two runs it is the
        // even one (U+013A to U+0139).
        if (oddRun ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
        return c;
    }
    // Final sigma, U+03C2, is left alone: the code 0x20 below it is unassigned.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

}  // namespace

std::optional<std::string> TextUtils::Loc(std::string_view key) {
    host::Localization* loc = CurrentLocalization();
    const std::string* text = loc ? loc->Lookup(key) : nullptr;
    // An empty optional marks a missing key, which callers can tell apart from a text that is
    // empty.
    if (!text) return std::nullopt;
    return host::Localization::FixRightToLeft(*text);
}

std::optional<std::string> TextUtils::LocUpper(std::string_view key) {
    auto text = Loc(key);
    if (!text) return std::nullopt;
    return ToUpper(*text);
}

std::string TextUtils::Parse(int64_t num) {
    // Negative numbers of any size and the largest int64 are written in full, without a suffix.
    if (num <= 999 || num == std::numeric_limits<int64_t>::max()) return std::to_string(num);
    const float f = static_cast<float>(num);
    // 1250 gives 1.25, which rounds to "1.3K", or "1,3K" in a language with a decimal comma.
    if (num < 1'000'000) return OneDecimal(f / 1000.0f) + "K";
    if (num < 1'000'000'000) return OneDecimal(f / 1000000.0f) + "M";
    if (num < 1'000'000'000'000) return OneDecimal(f / 1000000000.0f) + "B";
    return OneDecimal(f / 1e12f) + "T";
}

// Minutes are not carried into hours: 125 gives "2:05" and 3600 gives "60:00".
std::string TextUtils::SecToTime(int32_t sec) { return Padded(sec / 60, 1) + ":" + Padded(sec % 60, 2); }

std::string TextUtils::ToUpper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a continuation byte.
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > utf8.size()) {
            out += utf8[i++];  // not UTF-8: keep the byte as it is
            continue;
        }
        // Strips the length bits from the lead byte: for n = 2 the mask is 0x1F, leaving five bits
        // of the code point.
        uint32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        AppendUtf8(out, UpperOf(c));
        i += n;
    }
    return out;
}

}  // namespace util
