/*
 * Parses authored JSON and checks its values, throwing a Failure with a JSON pointer at the first
 * fault. ParseText runs the library's parser with a Limits callback that tracks the nesting, so
 * faults of depth, length and duplicate keys can name their place; the library's own exceptions
 * are turned into a line and column instead. The remaining checks work on the finished tree, where
 * the caller supplies the pointer of each value and extends it with Child on the way down.
 */
#include "host/JsonRead.h"

#include <algorithm>
#include <cfloat>
#include <set>
#include <vector>

#include "host/SafeRead.h"

namespace host::json {

[[noreturn]] void Fail(std::string pointer, std::string message) {
    throw Failure{std::move(pointer), std::move(message)};
}

std::string ShowPointer(std::string_view pointer) {
    std::string shown = QuoteInput(pointer, 200);
    // A shortened quote has its dots after the closing quote, so five characters go: two quotes
    // and three dots. An uncut text that itself ends in dots still has the quote last and is not
    // mistaken for one.
    const bool cut = shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0;
    shown = shown.substr(1, shown.size() - (cut ? 5 : 2));  // without the quotes
    return shown + (cut ? "..." : "");
}

std::string FailureText(const Failure& f) {
    if (f.pointer.empty()) return f.message;
    return ShowPointer(f.pointer) + ": " + f.message;
}

// Invalid UTF-8 is replaced instead of throwing, so building an error message cannot fail on the
// bad text it reports.
std::string Dump(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Quote(std::string_view s) {
    if (s.size() <= kMaxQuotedBytes) return Dump(Json(std::string(s)));
    size_t cut = kMaxQuotedBytes;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // UTF-8 boundary
    return Dump(Json(std::string(s.substr(0, cut)))) + "...";
}


std::string Child(const std::string& pointer, std::string_view key) {
    std::string out = pointer;
    out.push_back('/');
    // JSON pointer escaping, done in one pass so that the '~' of an escape is not escaped again:
    // key "a/b~c" gives "/a~1b~0c".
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
    // Only a string can get this long, hence the closing quote added after the dots. 36 bytes plus
    // those four characters make 40 at most.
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

bool KeyAllowed(std::string_view key, std::initializer_list<std::string_view> allowed) {
    return std::find(allowed.begin(), allowed.end(), key) != allowed.end();
}

[[noreturn]] void UnknownKey(const std::string& pointer, std::string_view key) {
    Fail(Child(pointer, key), "unknown key " + Quote(key));
}

void CheckKeys(const Json& v, const std::string& pointer, std::initializer_list<std::string_view> allowed) {
    for (const auto& item : v.items())
        if (!KeyAllowed(item.key(), allowed)) UnknownKey(pointer, item.key());
}

const Json& Require(const Json& v, const std::string& pointer, const char* key) {
    // The result refers into `v` and is valid only as long as `v` is.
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
    // Compared as double, because converting an out-of-range value such as 1e39 to float is
    // undefined.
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
    // The library quotes the last token read, which may be any length of input.
    if (reason.size() > 160) reason = reason.substr(0, 150) + "...";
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

namespace {

// Follows the parse, event by event, to know where it is.
class Limits {
public:
    // Refusals leave by throwing Failure, which is not a library exception and so passes
    // ParseText's catch unchanged. Returning true keeps the value.
    bool operator()(int, nlohmann::json::parse_event_t event, Json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                EnterValue();
                // The new frame has no key or element yet, so the depth error below leaves it out
                // of the pointer.
                frames_.push_back({event == Event::object_start, {}, {}, 0});
                if (frames_.size() > static_cast<size_t>(kMaxJsonDepth))
                    Fail(Pointer(frames_.size() - 1), "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
                break;
            case Event::object_end:
            case Event::array_end: frames_.pop_back(); break;
            case Event::key: {
                const std::string& key = parsed.get_ref<const std::string&>();
                Frame& top = frames_.back();
                if (key.size() > kMaxJsonStringBytes)
                    Fail(Pointer(frames_.size() - 1), "key of " + std::to_string(key.size()) + " bytes, longer than " +
                                                      std::to_string(kMaxJsonStringBytes));
                if (!top.keys.insert(key).second) Fail(Child(Pointer(frames_.size() - 1), key), "duplicate key " + Quote(key));
                top.key = key;
                break;
            }
            case Event::value:
                // Must come before the length check, whose pointer includes the element counted
                // here.
                EnterValue();
                if (parsed.is_string() && parsed.get_ref<const std::string&>().size() > kMaxJsonStringBytes)
                    Fail(Pointer(frames_.size()), "string of " + std::to_string(parsed.get_ref<const std::string&>().size()) +
                                                      " bytes, longer than " + std::to_string(kMaxJsonStringBytes));
                break;
        }
        return true;
    }

private:
    struct Frame {
        bool object;
        std::set<std::string, std::less<>> keys;
        std::string key;   // object: the member being read
        size_t next;       // array: elements begun so far
    };

    void EnterValue() {
        // Object members are tracked by their key event instead, and the top-level value has no
        // frame around it.
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().next;
    }
    // The pointer of the value being read inside the first `count` frames.
    std::string Pointer(size_t count) const {
        // `next` counts elements begun, so the current index is one less: inside {"a":[1,[ the
        // inner array is "/a/1".
        std::string out;
        for (size_t i = 0; i < count; ++i)
            out = frames_[i].object ? Child(out, frames_[i].key) : Child(out, frames_[i].next - 1);
        return out;
    }

    std::vector<Frame> frames_;
};

}  // namespace

Json ParseText(const std::string& text) {
    Limits limits;
    try {
        // std::ref makes the parser's callback use this one Limits, not a copy.
        return Json::parse(text, std::ref(limits));
    } catch (const nlohmann::json::exception& e) {
        SyntaxError(text, e);
    }
}

}  // namespace host::json
