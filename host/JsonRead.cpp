#include "host/JsonRead.h"

#include <algorithm>
#include <cfloat>

namespace host::json {

[[noreturn]] void Fail(std::string pointer, std::string message) {
    throw Failure{std::move(pointer), std::move(message)};
}

std::string Dump(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Quote(std::string_view s) { return Dump(Json(std::string(s))); }


std::string Child(const std::string& pointer, std::string_view key) {
    std::string out = pointer;
    out.push_back('/');
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out.push_back(c);
    }
    return out;
}

std::string Child(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

std::string Describe(const Json& v) {
    if (v.is_array()) return v.empty() ? "an empty array" : "an array of " + std::to_string(v.size()) + " values";
    if (v.is_object()) return "an object";
    std::string text = Dump(v);
    if (text.size() > 40) {
        size_t cut = 36;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8 boundary
        text = text.substr(0, cut) + "...\"";
    }
    return text;
}

[[noreturn]] void Expected(const std::string& pointer, std::string_view what, const Json& got) {
    Fail(pointer, "expected " + std::string(what) + ", got " + Describe(got));
}

void CheckKeys(const Json& v, const std::string& pointer, std::initializer_list<std::string_view> allowed) {
    for (const auto& item : v.items())
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            Fail(Child(pointer, item.key()), "unknown key " + Quote(item.key()));
}

const Json& Require(const Json& v, const std::string& pointer, const char* key) {
    auto it = v.find(key);
    if (it == v.end()) Fail(pointer, std::string("missing \"") + key + "\"");
    return *it;
}


bool ParseBool(const Json& v, const std::string& pointer) {
    if (!v.is_boolean()) Expected(pointer, "true or false", v);
    return v.get<bool>();
}


float ParseFloat(const Json& v, const std::string& pointer) {
    if (!v.is_number()) Expected(pointer, "number", v);
    const double d = v.get<double>();
    if (d > FLT_MAX || d < -FLT_MAX) Fail(pointer, "number " + Dump(v) + " out of range");
    return static_cast<float>(d);
}

const std::string& ParseString(const Json& v, const std::string& pointer) {
    if (!v.is_string()) Expected(pointer, "string", v);
    return v.get_ref<const std::string&>();
}


// Keeps nlohmann's reason but gives our own position, as the designer's editor shows it.
[[noreturn]] void SyntaxError(const std::string& text, const nlohmann::json::exception& e) {
    std::string reason = e.what();
    if (auto bracket = reason.find("] "); bracket != std::string::npos) reason.erase(0, bracket + 2);
    if (reason.rfind("parse error", 0) == 0)
        if (auto colon = reason.find(": "); colon != std::string::npos) reason.erase(0, colon + 2);
    std::string where;
    if (const auto* pe = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
        const size_t end = std::min(pe->byte > 0 ? pe->byte - 1 : 0, text.size());
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < end; ++i)
            if (text[i] == '\n') ++line, lineStart = i + 1;
        where = " at line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
    }
    Fail("", "syntax error" + where + ": " + reason);
}

}  // namespace host::json
