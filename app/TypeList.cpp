#include "app/TypeList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <nlohmann/json.hpp>

#include "host/Component.h"
#include "host/DataAsset.h"
#include "host/Engine.h"
#include "host/Reflection.h"

namespace app {

namespace {

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

std::string TypeNameOf(const host::TypeRegistry& registry, std::type_index type) {
    const host::TypeInfo* info = registry.Find(type);
    return info ? info->name : std::string("any");
}

std::string FieldTypeName(const host::TypeRegistry& registry, const host::FieldType& t) {
    using K = host::FieldKind;
    switch (t.kind) {
        case K::Bool: return "bool";
        case K::Int: return "int";
        case K::Float: return "float";
        case K::String: return "string";
        case K::Vec2: return "vec2";
        case K::Vec3: return "vec3";
        case K::Vec4: return "vec4";
        case K::Color: return "color";
        case K::Enum: {
            std::string names;
            if (t.enumInfo)
                for (const auto& [name, value] : t.enumInfo->values) names += (names.empty() ? "" : "|") + name;
            return "enum " + (t.enumInfo ? t.enumInfo->name : std::string()) + " (" + names + ")";
        }
        case K::Object: return "object";
        case K::Component: return "component " + TypeNameOf(registry, t.refType);
        case K::Asset: return "asset " + TypeNameOf(registry, t.refType);
        case K::Template: return "template";
        case K::Event: return "event";
        case K::Operation: return "operation";
        case K::List: return "list of " + (t.element ? FieldTypeName(registry, *t.element) : std::string("?"));
        case K::Curve: return "curve";
    }
    return "?";
}

std::string ValueText(const host::FieldType& t, const host::FieldValue& v) {
    using K = host::FieldKind;
    const auto& value = v.value;
    switch (t.kind) {
        case K::Bool: return std::get_if<bool>(&value) && std::get<bool>(value) ? "true" : "false";
        case K::Int: return std::get_if<int>(&value) ? std::to_string(std::get<int>(value)) : "0";
        case K::Float: return std::get_if<float>(&value) ? Number(std::get<float>(value)) : "0";
        case K::String: {
            const auto* s = std::get_if<std::string>(&value);
            return "\"" + (s ? *s : std::string()) + "\"";
        }
        case K::Vec2:
            if (const auto* p = std::get_if<host::Vec2>(&value)) return "[" + Number(p->x) + ", " + Number(p->y) + "]";
            break;
        case K::Vec3:
            if (const auto* p = std::get_if<host::Vec3>(&value))
                return "[" + Number(p->x) + ", " + Number(p->y) + ", " + Number(p->z) + "]";
            break;
        case K::Vec4:
            if (const auto* p = std::get_if<host::Vec4>(&value))
                return "[" + Number(p->x) + ", " + Number(p->y) + ", " + Number(p->z) + ", " + Number(p->w) + "]";
            break;
        case K::Color:
            if (const auto* p = std::get_if<host::Color>(&value))
                return "[" + Number(p->r) + ", " + Number(p->g) + ", " + Number(p->b) + ", " + Number(p->a) + "]";
            break;
        case K::Enum:
            if (const auto* i = std::get_if<int>(&value)) {
                const auto* named = t.enumInfo ? t.enumInfo->FindValue(*i) : nullptr;
                return named ? named->first : std::to_string(*i);
            }
            break;
        case K::List: {
            const auto* list = std::get_if<host::FieldList>(&value);
            return list && !list->empty() ? std::to_string(list->size()) + " entries" : "[]";
        }
        case K::Curve: return "curve";
        default: return "none";
    }
    return "?";
}

const char* OpKindText(host::OpKind kind) {
    switch (kind) {
        case host::OpKind::None: return "";
        case host::OpKind::Bool: return "bool";
        case host::OpKind::Int: return "int";
        case host::OpKind::Float: return "float";
        case host::OpKind::String: return "string";
        case host::OpKind::Object: return "object";
        case host::OpKind::Vec2: return "vector2";
        case host::OpKind::Vec3: return "vector3";
        case host::OpKind::Vec4: return "vector4";
        case host::OpKind::Color: return "colour";
    }
    return "?";
}

std::string Signature(const host::OperationInfo& op) {
    std::string text = op.name + "(" + OpKindText(op.arg) + ")";
    if (op.result != host::OpKind::None) text += std::string(" -> ") + OpKindText(op.result);
    return text;
}

struct FieldRow {
    std::string name, type, defaultValue, meaning;
};

struct TypeRows {
    const host::TypeInfo* info = nullptr;
    std::vector<FieldRow> fields;
    std::vector<std::string> operations;  // later registrations of a name win, as at call time
};

std::vector<TypeRows> Collect(const host::TypeRegistry& registry) {
    std::vector<const host::TypeInfo*> types = registry.Types();
    std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
    std::vector<TypeRows> rows;
    for (const host::TypeInfo* info : types) {
        TypeRows type;
        type.info = info;
        // A fresh instance holds the defaults.
        std::unique_ptr<host::Component> component = info->createComponent ? info->createComponent() : nullptr;
        std::shared_ptr<host::DataAsset> asset = info->createAsset ? info->createAsset() : nullptr;
        const host::Reflected* instance = component ? static_cast<const host::Reflected*>(component.get())
                                                    : static_cast<const host::Reflected*>(asset.get());
        for (const host::FieldInfo& f : info->fields) {
            FieldRow row{f.name, FieldTypeName(registry, f.type), "", f.meaning};
            row.defaultValue = instance && f.get ? ValueText(f.type, f.get(*instance)) : "";
            if (std::isfinite(f.min) || std::isfinite(f.max)) {
                // The loader refuses values outside the range, so the reference names it.
                auto bound = [](double v) {
                    if (!std::isfinite(v)) return std::string(v < 0 ? "-inf" : "inf");
                    std::ostringstream text;
                    text << v;
                    return text.str();
                };
                const std::string range = "range " + bound(f.min) + " to " + bound(f.max);
                row.meaning = row.meaning.empty() ? range : row.meaning + " (" + range + ")";
            }
            type.fields.push_back(std::move(row));
        }
        for (const host::OperationInfo& op : info->operations) {
            const std::string sig = Signature(op);
            auto same = std::find_if(type.operations.begin(), type.operations.end(), [&](const std::string& s) {
                return s.compare(0, op.name.size() + 1, op.name + "(") == 0;
            });
            if (same != type.operations.end()) *same = sig;
            else type.operations.push_back(sig);
        }
        rows.push_back(std::move(type));
    }
    return rows;
}

std::string Kind(const host::TypeInfo& info) { return info.isComponent ? "component" : "data asset"; }

std::string Text(const std::vector<TypeRows>& types) {
    std::string out;
    for (const TypeRows& t : types) {
        out += t.info->name + " (" + Kind(*t.info) + (t.info->base ? ", from " + t.info->base->name : "") +
               (t.info->createComponent || t.info->createAsset ? "" : ", abstract") + ")\n";
        for (const FieldRow& f : t.fields) {
            out += "  " + f.name + ": " + f.type + " = " + f.defaultValue;
            if (!f.meaning.empty()) out += "  -- " + f.meaning;
            out += "\n";
        }
        for (const std::string& op : t.operations) out += "  op " + op + "\n";
    }
    return out;
}

std::string Json(const std::vector<TypeRows>& types) {
    nlohmann::json list = nlohmann::json::array();
    for (const TypeRows& t : types) {
        nlohmann::json j;
        j["name"] = t.info->name;
        j["kind"] = Kind(*t.info);
        j["base"] = t.info->base ? nlohmann::json(t.info->base->name) : nlohmann::json(nullptr);
        j["fields"] = nlohmann::json::array();
        for (const FieldRow& f : t.fields)
            j["fields"].push_back({{"name", f.name}, {"type", f.type}, {"default", f.defaultValue}, {"meaning", f.meaning}});
        j["operations"] = t.operations;
        list.push_back(std::move(j));
    }
    return nlohmann::json{{"types", list}}.dump() + "\n";
}

std::string Cell(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '|') out += "\\|";
        else out += c;
    }
    return out;
}

std::string Markdown(const std::vector<TypeRows>& types) {
    std::string out =
        "# Components and data assets\n\n"
        "Every registered component and data-asset type with its fields (type, default, meaning) and\n"
        "operations. Generated by `tools/components` (`build/smooch --list-types --markdown`); do not edit by\n"
        "hand. `build/smooch --list-types` prints the same as text, `--json` as one JSON object.\n";
    for (const TypeRows& t : types) {
        out += "\n## " + t.info->name + "\n\n" + Kind(*t.info);
        if (t.info->base) out += ", from " + t.info->base->name;
        if (!t.info->createComponent && !t.info->createAsset) out += ", abstract";
        out += "\n";
        if (!t.fields.empty()) {
            out += "\n| field | type | default | meaning |\n|---|---|---|---|\n";
            for (const FieldRow& f : t.fields)
                out += "| `" + f.name + "` | " + Cell(f.type) + " | " + Cell(f.defaultValue) + " | " + Cell(f.meaning) + " |\n";
        }
        if (!t.operations.empty()) {
            out += "\nOperations:";
            for (size_t i = 0; i < t.operations.size(); ++i) out += std::string(i ? "," : "") + " `" + t.operations[i] + "`";
            out += "\n";
        }
    }
    return out;
}

}  // namespace

std::string ListTypes(const host::TypeRegistry& registry, TypeListFormat format) {
    // Some defaults are made by constructors that reach for the current engine.
    host::Engine engine;
    const std::vector<TypeRows> types = Collect(registry);
    switch (format) {
        case TypeListFormat::Json: return Json(types);
        case TypeListFormat::Markdown: return Markdown(types);
        case TypeListFormat::Text: break;
    }
    return Text(types);
}

int RunListTypes(const RunOptions& options) {
    const TypeListFormat format = options.json       ? TypeListFormat::Json
                                  : options.markdown ? TypeListFormat::Markdown
                                                     : TypeListFormat::Text;
    const std::string text = ListTypes(host::TypeRegistry::Global(), format);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace app
