/*
 * Turns authored text into typed operation values, and stores and looks up the type descriptions
 * that the builder templates fill in. ParseOpValue switches on the expected kind and hands vectors
 * and colours to ParseNumbers and ParseColorText, which report bad text by returning false.
 * Registration goes through Insert, which creates a TypeInfo indexed by name and by C++ type, or
 * hands back a scratch entry for a repeat. Lookups return null on a miss and otherwise point into
 * storage owned by the object searched.
 */
#include "host/Reflection.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace host {

std::string_view OpKindName(OpKind kind) {
    switch (kind) {
        case OpKind::None: return "none";
        case OpKind::Bool: return "bool";
        case OpKind::Int: return "int";
        case OpKind::Float: return "float";
        case OpKind::String: return "string";
        case OpKind::Object: return "object";
        case OpKind::Vec2: return "2-vector";
        case OpKind::Vec3: return "3-vector";
        case OpKind::Vec4: return "4-vector";
        case OpKind::Color: return "color";
    }
    // Reached only when kind holds a value outside the enumerators, since each case returns.
    return "none";
}

namespace {

// Numbers separated by commas and/or spaces; false unless there are exactly `count`.
bool ParseNumbers(std::string_view text, size_t count, float* out) {
    // The copy gives strtof a terminating NUL, which a string_view need not have. Turning commas
    // into spaces makes "1,0.5,0" read as "1 0.5 0", and a run of separators counts as one.
    std::string s(text);
    for (char& c : s)
        if (c == ',') c = ' ';
    const char* p = s.c_str();
    size_t n = 0;
    while (true) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        // Has to come before the write below, because out has room for count floats only.
        if (n == count) return false;
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        // Refuses text with no number at p, trailing characters as in "1.5x", and nan, inf or an
        // overflow such as 1e50. Values already written to out stay there.
        if (end == p || (*end != ' ' && *end != '\0') || !std::isfinite(v)) return false;
        out[n++] = v;
        p = end;
    }
    return n == count;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColorText(std::string_view s, Color& out) {
    // Alpha stays 1 when three channels are given: "#FF8000" becomes 1, 128/255 (about 0.502), 0,
    // 1. With three plain numbers the four-number attempt fails without touching ch[3], and the
    // second attempt rewrites the rest.
    float ch[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!s.empty() && s[0] == '#') {
        if (s.size() != 7 && s.size() != 9) return false;
        // Seven characters give i = 0 to 2 and nine give 0 to 3, so ch is not overrun.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = HexDigit(s[i * 2 + 1]), lo = HexDigit(s[i * 2 + 2]);
            if (hi < 0 || lo < 0) return false;
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
    } else if (!ParseNumbers(s, 4, ch) && !ParseNumbers(s, 3, ch)) {
        return false;
    }
    for (float c : ch)
        if (c < 0.0f || c > 1.0f) return false;
    out = Color{ch[0], ch[1], ch[2], ch[3]};
    return true;
}

}  // namespace

bool ParseOpValue(OpKind kind, std::string_view text, OpValue& out) {
    const std::string s(text);
    switch (kind) {
        case OpKind::None:
            // out is reset even when nonempty text makes the call fail; the other kinds write it
            // only on success.
            out = std::monostate{};
            return text.empty();
        case OpKind::Bool:
            if (s == "true" || s == "1") out = true;
            else if (s == "false" || s == "0") out = false;
            else return false;
            return true;
        case OpKind::Int: {
            // strtol would leave end at the terminator for empty text, which would then pass as 0.
            if (s.empty()) return false;
            char* end = nullptr;
            // strtol sets errno on overflow but never clears it. The int bounds matter where long
            // has 64 bits: 2147483648 raises no ERANGE there, yet does not fit an int.
            errno = 0;
            const long v = std::strtol(s.c_str(), &end, 10);
            if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
            out = static_cast<int>(v);
            return true;
        }
        case OpKind::Float: {
            if (s.empty()) return false;
            char* end = nullptr;
            const float v = std::strtof(s.c_str(), &end);
            // NaN or infinity would pass every comparison a rule makes and break it.
            if (*end != '\0' || !std::isfinite(v)) return false;
            out = v;
            return true;
        }
        case OpKind::String:
            out = s;
            return true;
        case OpKind::Object:
            return false;  // objects are passed by events, never written as text
        case OpKind::Vec2: {
            Vec2 v;
            if (!ParseNumbers(text, 2, &v[0])) return false;
            out = v;
            return true;
        }
        case OpKind::Vec3: {
            Vec3 v;
            if (!ParseNumbers(text, 3, &v[0])) return false;
            out = v;
            return true;
        }
        case OpKind::Vec4: {
            Vec4 v;
            if (!ParseNumbers(text, 4, &v[0])) return false;
            out = v;
            return true;
        }
        case OpKind::Color: {
            Color c;
            if (!ParseColorText(text, c)) return false;
            out = c;
            return true;
        }
    }
    return false;
}

const std::pair<std::string, int>* EnumInfo::FindName(std::string_view n) const {
    for (const auto& v : values)
        if (v.first == n) return &v;
    return nullptr;
}

const std::pair<std::string, int>* EnumInfo::FindValue(int value) const {
    // When two names share a value, the one listed first is returned.
    for (const auto& v : values)
        if (v.second == value) return &v;
    return nullptr;
}

const EnumInfo& EnumTraits<CurveWrap>::Info() {
    // Static because FieldType::enumInfo keeps a bare pointer to it.
    static const EnumInfo info{"CurveWrap", {{"Clamp", static_cast<int>(CurveWrap::Clamp)},
                                             {"Loop", static_cast<int>(CurveWrap::Loop)},
                                             {"PingPong", static_cast<int>(CurveWrap::PingPong)}}};
    return info;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    // Searches from the back because Base() puts inherited fields in front, so a type's own field
    // hides a base field of the same name.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (auto it = operations.rbegin(); it != operations.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

bool TypeInfo::IsA(std::type_index other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->cppType == other) return true;
    return false;
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Insert(std::string name, std::type_index cppType, bool& fresh) {
    // Both keys must be new; the same C++ type under a second name is refused too.
    fresh = byName_.find(name) == byName_.end() && byType_.find(cppType) == byType_.end();
    if (!fresh) {
        // Clears what an earlier refused registration left, since such builders all write to this
        // one entry.
        discard_ = TypeInfo{};
        return discard_;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = cppType;
    // The heap object keeps its address when types_ grows, so the maps and the base pointers of
    // derived types stay valid.
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_.emplace(std::move(name), raw);
    byType_.emplace(cppType, raw);
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index cppType) const {
    auto it = byType_.find(cppType);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::vector<const TypeInfo*> types;
    types.reserve(types_.size());
    for (const auto& t : types_) types.push_back(t.get());
    return types;
}

}  // namespace host
