/*
 * Loads one language's string table and answers key lookups from it, and puts right-to-left lines
 * into display order. The constructor takes the language from the environment, and both it and
 * SetLanguage go through Load, which picks the file and replaces the whole table. FixRightToLeft
 * is independent of the table and the language: it looks only at the characters of the line it is
 * given.
 */
#include "host/services/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "host/JsonRead.h"
#include "host/Log.h"
#include "host/SafeRead.h"

namespace host {

namespace {

bool IsRightToLeft(uint32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
// ASCII digits count as left-to-right here, while ASCII punctuation and spaces are neutral and
// decide nothing.
bool IsLeftToRight(uint32_t c) { return c < 0x80 ? std::isalnum(static_cast<int>(c)) != 0 : !IsRightToLeft(c) && c >= 0xC0; }

// Splits UTF-8 into code points, each kept with its bytes; invalid bytes stand alone.
std::vector<std::pair<uint32_t, std::string>> Decode(std::string_view s) {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xD7 0x90 has n = 2, the mask 0x1F leaves
        // 0x17, and adding the six bits 0x10 makes U+05D0.
        size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text falls back to single bytes, so substr and the
        // loop below stay within it.
        if (i + n > s.size()) n = 1;
        uint32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.emplace_back(c, std::string(s.substr(i, n)));
        i += n;
    }
    return out;
}

}  // namespace

Localization::Localization(Engine& engine) : engine_(engine), language_(LanguageFromEnvironment()) {
    Load();
}

std::string Localization::LanguageFromEnvironment() {
    // The first variable that yields a language wins: "de_DE.UTF-8" gives "de", and "C" or "POSIX"
    // ends the search with English. A value that does not begin with a letter passes the choice on
    // to the next variable.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string v(value);
        if (v == "C" || v.rfind("C.", 0) == 0 || v == "POSIX") return "en";
        std::string language;
        for (char c : v) {
            if (!std::isalpha(static_cast<unsigned char>(c))) break;
            language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (!language.empty()) return language;
    }
    return "en";
}

void Localization::SetLanguage(std::string language) {
    language_ = std::move(language);
    Load();
}

bool Localization::ParseStringTable(const std::string& text, std::map<std::string, std::string, std::less<>>& out,
                                    std::string& error) {
    out.clear();
    try {
        const json::Json doc = json::ParseText(text);
        if (!doc.is_object()) json::Expected("", "an object {\"strings\": {...}}", doc);
        json::CheckKeys(doc, "", {"strings"});
        const json::Json& strings = json::Require(doc, "", "strings");
        if (!strings.is_object()) json::Expected("/strings", "an object of key to text", strings);
        for (const auto& item : strings.items())
            out.emplace(item.key(), json::ParseString(item.value(), json::Child("/strings", item.key())));
        return true;
    } catch (const json::Failure& f) {
        // Entries read before the failure are dropped too, so a caller gets a whole table or an
        // empty one.
        out.clear();
        error = json::FailureText(f);
        return false;
    }
}

void Localization::Load() {
    strings_.clear();
    const std::string& root = engine_.Config().assetsRoot;
    // Language names come from the environment: only plain letters may pick a file.
    bool plain = !language_.empty();
    for (char c : language_) plain = plain && std::isalpha(static_cast<unsigned char>(c));
    std::string key = "locale/" + (plain ? language_ : std::string("en")) + ".json";
    std::error_code ec;
    // A language without a file reads English; if that is missing as well, the table stays empty
    // and nothing is logged.
    if (!std::filesystem::exists(JoinAssetPath(root, key), ec)) key = "locale/en.json";
    const std::string where = JoinAssetPath(root, key);
    if (!std::filesystem::exists(where, ec)) return;
    std::string resolved, problem, text;
    if (!ResolveAssetPath(root, key, resolved, problem)) {
        LogLine(problem);
        return;
    }
    if (!ReadRegularFile(where, kMaxDataFileBytes, text, problem) || !ParseStringTable(text, strings_, problem))
        LogLine(where + ": " + problem);
}

// The pointer leads into strings_, so it must not be kept across SetLanguage, which clears the
// table.
const std::string* Localization::Lookup(std::string_view key) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? nullptr : &it->second;
}

std::string Localization::FixRightToLeft(std::string_view utf8) {
    // Reversal works on whole code points with their bytes, since reversing raw bytes would break
    // multi-byte characters.
    auto chars = Decode(utf8);
    bool rtlBase = false;
    // Only the first strong character decides; a line that starts with a digit or Latin letter is
    // returned as it came, even with Hebrew further on.
    for (const auto& [c, bytes] : chars) {
        if (IsRightToLeft(c)) { rtlBase = true; break; }
        if (IsLeftToRight(c)) break;
    }
    if (!rtlBase) return std::string(utf8);
    // Reverse everything, then turn each left-to-right run back into reading order.
    std::vector<std::pair<uint32_t, std::string>> reversed(chars.rbegin(), chars.rend());
    for (size_t i = 0; i < reversed.size();) {
        if (!IsLeftToRight(reversed[i].first)) { ++i; continue; }
        // The mark search compares only the low byte of a code point, so the test against 0x80 is
        // needed: Arabic U+062E would otherwise pass for ".", which is 0x2E.
        size_t j = i;
        // A run holds letters and digits joined by single inner marks ("3.5", "e-mail").
        while (j + 1 < reversed.size() &&
               (IsLeftToRight(reversed[j + 1].first) ||
                (j + 2 < reversed.size() && IsLeftToRight(reversed[j + 2].first) &&
                 std::string_view(".,:-'").find(static_cast<char>(reversed[j + 1].first)) != std::string_view::npos &&
                 reversed[j + 1].first < 0x80)))
            ++j;
        // With A and B standing for Hebrew letters, "AB 3.5" was reversed to "5.3 BA"; turning the
        // run "5.3" back gives "3.5 BA".
        std::reverse(reversed.begin() + static_cast<std::ptrdiff_t>(i), reversed.begin() + static_cast<std::ptrdiff_t>(j + 1));
        i = j + 1;
    }
    std::string out;
    out.reserve(utf8.size());
    for (const auto& ch : reversed) out += ch.second;
    return out;
}

}  // namespace host
