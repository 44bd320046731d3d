#pragma once
// String tables per language: assets/locale/<language>.json, {"strings": {"key": "text", ...}}.
// The language comes from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); a language
// without a table reads English.

#include <map>
#include <string>
#include <string_view>

#include "host/Engine.h"

namespace host {

class Localization : public EngineService {
public:
    explicit Localization(Engine& engine);

    // Two-letter language of the environment, "en" when none is set or it is "C"/"POSIX".
    static std::string LanguageFromEnvironment();
    // Display order of a line that may hold right-to-left script: a line whose first strong
    // character is Hebrew or Arabic is reversed, with runs of left-to-right letters and digits
    // kept in reading order. Other text is returned unchanged.
    static std::string FixRightToLeft(std::string_view utf8);

    // Reads a table file's text into `out`; false with `error` = "POINTER: what is wrong" (the
    // caller names the file). Every text must be a string; the JSON limits of the loader apply.
    static bool ParseStringTable(const std::string& text, std::map<std::string, std::string, std::less<>>& out,
                                 std::string& error);

    const std::string& Language() const { return language_; }
    // Switches tables; a bad table file logs one line naming it and the place, and reads empty.
    void SetLanguage(std::string language);
    // The text of `key` in the current language, or null when the table has no such key.
    const std::string* Lookup(std::string_view key) const;

private:
    void Load();

    Engine& engine_;
    std::string language_;
    std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace host
