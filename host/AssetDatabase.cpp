/*
 * Turns JSON files below the assets root into checked templates, scenes and data assets, or into
 * error lines. A load resolves the path to a key, tries the cache of its kind, then parses with a
 * FileParser, which collects objects, ids and components first and reads fields afterwards. Faults
 * travel as exceptions: Recover notes single ones, and Finish throws them together for Load to
 * format. Nested loads share loading_, which stops cycles and overlong chains. An instance copies
 * another template's finished plan into the current one and renumbers its references.
 */
#include "host/AssetDatabase.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>

#include "host/Component.h"
#include "host/DataAsset.h"
#include "host/JsonRead.h"
#include "host/ObjectTemplate.h"
#include "host/Reflection.h"
#include "host/SafeRead.h"
#include "host/Suggest.h"
#include "host/TemplateInstantiator.h"

namespace host {

using namespace json;

namespace {

namespace fs = std::filesystem;

// Returns its argument, so a caller can check and bind in one expression. The result refers into
// the document and must not outlive it.
const Json& RequireObject(const Json& v, const std::string& pointer, std::string_view what) {
    if (!v.is_object()) Expected(pointer, what, v);
    return v;
}

// False for an integer that does not fit an int (the parser keeps positive ones unsigned).
bool FitsInt(const Json& v) {
    // Each representation is compared in its own type. The largest unsigned 64-bit number read as
    // int64_t would become -1 and pass; compared unsigned it is refused. 2147483647 fits,
    // 2147483648 does not.
    return v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                  : v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
}

int ParseInt(const Json& v, const std::string& pointer) {
    // A number written as 3.0 is a float to the parser and is refused here. The test has to come
    // before FitsInt, which reads the value as an integer.
    if (!v.is_number_integer()) Expected(pointer, "integer", v);
    if (!FitsInt(v)) Fail(pointer, "integer " + Dump(v) + " out of range");
    return static_cast<int>(v.get<int64_t>());
}

template <int N>
glm::vec<N, float> ParseVec(const Json& v, const std::string& pointer) {
    static const std::string what = "an array of " + std::to_string(N) + " numbers";
    // The exact length is checked before the elements are indexed below, because indexing a const
    // array past its end is undefined. A faulty element is reported at its own index.
    if (!v.is_array() || v.size() != N) Expected(pointer, what, v);
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) out[i] = ParseFloat(v[static_cast<size_t>(i)], Child(pointer, static_cast<size_t>(i)));
    return out;
}

// Gives 0 to 15 for a hex digit of either case, for example 12 for 'c', and -1 for other
// characters.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color ParseColor(const Json& v, const std::string& pointer) {
    constexpr const char* what = "a color ([r, g, b], [r, g, b, a] or \"#RRGGBB\")";
    // Starts opaque white, so a colour given with three channels or six digits keeps alpha 1.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // Seven or nine characters are '#' plus three or four full pairs, so the loop below finds
        // two digits for each channel it reads.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Expected(pointer, what, v);
        // "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0. For i = 3 the index 7 is no
        // longer below the size 7, so alpha stays 1; "#FF800080" has size 9 and fills it with
        // 128/255.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = HexDigit(s[i * 2 + 1]), lo = HexDigit(s[i * 2 + 2]);
            if (hi < 0 || lo < 0) Expected(pointer, what, v);
            channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
    } else {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Expected(pointer, what, v);
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string at = Child(pointer, i);
            channels[i] = ParseFloat(v[i], at);
            // Array channels are fractions and are refused, not clamped, when out of range: [255,
            // 0, 0] is an error at its first element.
            if (channels[i] < 0.0f || channels[i] > 1.0f)
                Fail(at, "color channel " + Dump(v[i]) + " outside 0..1");
        }
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// Accepts a value's name or its registered number and returns the number. Both kinds of miss, and
// values of another type, fall through to the one error below that lists the names.
int ParseEnum(const EnumInfo& info, const Json& v, const std::string& pointer) {
    if (v.is_string()) {
        if (const auto* e = info.FindName(v.get_ref<const std::string&>())) return e->second;
    } else if (v.is_number_integer() && FitsInt(v)) {
        // FitsInt guards the cast: 4294967296 cut down to an int would be 0 and could match an
        // enum value that the file did not name.
        if (const auto* e = info.FindValue(static_cast<int>(v.get<int64_t>()))) return e->second;
    }
    std::string names;
    std::vector<std::string> candidates;
    for (const auto& [name, value] : info.values) {
        names += (names.empty() ? "" : ", ") + name;
        candidates.push_back(name);
    }
    // A spelling hint makes sense for a name only; a wrong number gets just the list.
    const std::string hint = v.is_string() ? DidYouMean(v.get_ref<const std::string&>(), candidates) : "";
    Fail(pointer, "expected one of " + names + ", got " + Describe(v) + hint);
}

// `{"keys": [KEY, ...], "preWrap": WRAP, "postWrap": WRAP}`; a key is [time, value] (tangents
// smoothed from its neighbours) or [time, value, inTangent, outTangent], in increasing time.
Curve ParseCurve(const Json& v, const std::string& pointer) {
    RequireObject(v, pointer, "a curve {\"keys\": [...]}");
    CheckKeys(v, pointer, {"keys", "preWrap", "postWrap"});
    Curve curve;
    const EnumInfo& wraps = EnumTraits<CurveWrap>::Info();
    if (auto it = v.find("preWrap"); it != v.end())
        curve.preWrap = static_cast<CurveWrap>(ParseEnum(wraps, *it, Child(pointer, "preWrap")));
    if (auto it = v.find("postWrap"); it != v.end())
        curve.postWrap = static_cast<CurveWrap>(ParseEnum(wraps, *it, Child(pointer, "postWrap")));
    const std::string keysAt = Child(pointer, "keys");
    const Json& keys = Require(v, pointer, "keys");
    if (!keys.is_array()) Expected(keysAt, "an array of keys", keys);
    // Indices of the keys given without tangents. They are smoothed after the loop, since a key's
    // tangents depend on its neighbours and the next key is not known while it is being read.
    std::vector<size_t> smooth;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = Child(keysAt, i);
        const Json& k = keys[i];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            Expected(at, "a key [time, value] or [time, value, inTangent, outTangent]", k);
        CurveKey key;
        key.time = ParseFloat(k[0], Child(at, size_t{0}));
        key.value = ParseFloat(k[1], Child(at, size_t{1}));
        if (k.size() == 4) {
            key.inTangent = ParseFloat(k[2], Child(at, size_t{2}));
            key.outTangent = ParseFloat(k[3], Child(at, size_t{3}));
        } else {
            smooth.push_back(i);
        }
        // Strictly increasing: two keys at the same time are refused. back() is the previous key,
        // because a key that fails leaves the function by exception and so i keys are stored here.
        if (i > 0 && !(key.time > curve.keys.back().time))
            Fail(at, "key time " + Dump(k[0]) + " is not after the previous key's " + Dump(keys[i - 1][0]));
        curve.keys.push_back(key);
    }
    for (size_t i : smooth) curve.SmoothTangents(i);
    return curve;
}

// Component and asset references may name an unregistered C++ base; the engine's own bases
// match everything of their family.
bool TypeIsA(const TypeInfo& type, std::type_index want) {
    // A field typed as Reflected takes a component and a data asset alike.
    if (want == typeid(Reflected)) return true;
    if (want == typeid(Component)) return type.isComponent;
    if (want == typeid(DataAsset)) return type.isAsset;
    return type.IsA(want);
}

// The name error messages use for a C++ type: the registered one if there is one, else the engine
// base's. The last resort, type.name(), is spelled differently by different compilers, so nothing
// should compare against it.
std::string TypeName(std::type_index type) {
    if (const TypeInfo* info = TypeRegistry::Global().Find(type)) return info->name;
    if (type == typeid(Component)) return "Component";
    if (type == typeid(DataAsset)) return "DataAsset";
    return type.name();
}

// Finds the registered component type a file names, or fails. It lets abstract types through,
// because a reference may name a base type; CollectComponent refuses them where an instance has to
// be created.
const TypeInfo& ComponentType(const Json& v, const std::string& pointer) {
    const std::string& name = ParseString(v, pointer);
    const TypeInfo* type = TypeRegistry::Global().Find(name);
    if (!type) {
        std::vector<std::string> components;
        // Suggestions come from component types alone, so a misspelling is not answered with the
        // name of a data asset.
        for (const TypeInfo* t : TypeRegistry::Global().Types())
            if (t->isComponent) components.push_back(t->name);
        Fail(pointer, "unknown component type " + Quote(name) + DidYouMean(name, components));
    }
    if (!type->isComponent) Fail(pointer, Quote(name) + " is not a component type");
    return *type;
}

// `kind` wording matches the field errors.
OpValue ParseArg(OpKind kind, const Json* arg, const std::string& pointer, const std::string& op) {
    const std::string at = Child(pointer, "arg");
    if (kind == OpKind::None || kind == OpKind::Object) {
        // An object argument comes from the event itself when it fires.
        if (arg && !arg->is_null())
            Fail(at, op + (kind == OpKind::None ? " takes no argument" : " takes the event's own object; give no \"arg\""));
        // An empty value: either there is no argument, or it is filled in when the event fires.
        return {};
    }
    // Reported at the handler, as there is no "arg" in the file to point at. An explicit null
    // counts as missing.
    if (!arg || arg->is_null()) Fail(pointer, op + " needs an \"arg\"");
    if (kind == OpKind::Bool) return ParseBool(*arg, at);
    if (kind == OpKind::Int) return ParseInt(*arg, at);
    if (kind == OpKind::Float) return ParseFloat(*arg, at);
    if (kind == OpKind::Vec2) return ParseVec<2>(*arg, at);
    if (kind == OpKind::Vec3) return ParseVec<3>(*arg, at);
    if (kind == OpKind::Vec4) return ParseVec<4>(*arg, at);
    if (kind == OpKind::Color) return ParseColor(*arg, at);
    // What is left is read as a string, so a new OpKind needs a line of its own above this one.
    return ParseString(*arg, at);
}

// Read and size problems are thrown with an empty pointer, which ErrorLines shows as a fault of
// the file with no place inside it.
Json ReadJson(const std::string& path) {
    std::string text, problem;
    if (!ReadRegularFile(path, kMaxDataFileBytes, text, problem)) Fail("", problem);
    return ParseText(text);
}

// A file's faults are listed up to kShownErrors, then counted; past kStopAfterErrors the file is
// not read further, so a hostile one costs neither the time nor the output.
constexpr size_t kShownErrors = 50;
constexpr size_t kStopAfterErrors = 1000;

// Every fault found in one file, in the order found: thrown once the whole file has been read
// through, or as soon as it has kStopAfterErrors of them.
struct Failures {
    std::vector<Failure> list;
    // Set when the limit ended the reading early, so that ErrorLines can say its count is not the
    // full one.
    bool stopped = false;
};

// Thrown for a fault that only follows from one already noted (a reference to an object or a
// component that failed), so the file's list holds each mistake once.
struct AlreadyNoted {};

// The escaped reference tokens of a JSON pointer ("/a~1b/0" gives "a~1b", "0").
std::vector<std::string_view> PointerPieces(std::string_view pointer) {
    // The pieces are views into `pointer`, so its characters must live as long as they do.
    std::vector<std::string_view> pieces;
    while (!pointer.empty()) {
        pointer.remove_prefix(1);  // the '/'
        // min turns "not found" into the end of the text. "/objects/0/name" gives "objects", "0"
        // and "name"; a trailing '/' gives a last, empty piece.
        const size_t end = std::min(pointer.find('/'), pointer.size());
        pieces.push_back(pointer.substr(0, end));
        pointer.remove_prefix(end);
    }
    return pieces;
}

std::string Unescape(std::string_view piece) {
    std::string out;
    for (size_t i = 0; i < piece.size(); ++i) {
        // Done in one pass from left to right, so a decoded '~' is not looked at again: "~01"
        // becomes "~1" and not "/". A '~' before another character is copied as it is.
        if (piece[i] == '~' && i + 1 < piece.size() && (piece[i + 1] == '0' || piece[i + 1] == '1')) {
            out.push_back(piece[++i] == '0' ? '~' : '/');
        } else {
            out.push_back(piece[i]);
        }
    }
    return out;
}

// The member or element `token` of `v`, its position among the members or elements (their count
// when there is none such), and null when absent.
const Json* Step(const Json* v, const std::string& token, size_t& position) {
    position = 0;
    if (v && v->is_object()) {
        const auto& members = v->get_ref<const Json::object_t&>();
        const auto it = members.find(token);
        // For an absent member `it` is the end, so the position is the member count. A missing-key
        // fault thus sorts behind the faults in members that are there.
        position = static_cast<size_t>(it - members.begin());
        return it == members.end() ? nullptr : &it->second;
    }
    if (v && v->is_array()) {
        position = v->size();
        // Nine digits at most keep std::stoul within 32 bits (999999999), so it cannot throw for
        // overflow; an empty or non-numeric token cannot reach it either.
        if (token.empty() || token.size() > 9 || token.find_first_not_of("0123456789") != std::string::npos)
            return nullptr;
        position = std::min(static_cast<size_t>(std::stoul(token)), v->size());
        return position < v->size() ? &(*v)[position] : nullptr;
    }
    return nullptr;
}

// Where `pointer` lies in `doc`, as positions from the top: sorting by it gives file order.
std::vector<size_t> FilePosition(const Json& doc, std::string_view pointer) {
    std::vector<size_t> out;
    const Json* at = &doc;
    for (std::string_view piece : PointerPieces(pointer)) {
        // Ends once the path has left the document; the position of the step that left it is
        // already in the list. In a document with "name" before "objects", "/objects/2/scale"
        // starts with 1, 2. Lists compare element by element, so a place sorts before the places
        // inside it.
        if (!at) break;
        size_t position = 0;
        at = Step(at, Unescape(piece), position);
        out.push_back(position);
    }
    return out;
}

// A place as error lines show it: the pointer, with each object's name after its index at every
// object level (`objects` at the top, `children` of an object), so the designer finds it.
std::string ShowPlace(const Json& doc, std::string_view pointer) {
    constexpr size_t kMaxShownPlace = 300;
    // Tracks whether the walk stands in a list of objects: Top goes to ObjectList at "objects", an
    // element of it is an Object, and "children" leads back to ObjectList. Other covers the rest,
    // so a "name" key inside a component is not shown as an object's name.
    enum class Level { Top, ObjectList, Object, Other };
    Level level = Level::Top;
    const Json* at = &doc;
    std::string shown;
    for (std::string_view piece : PointerPieces(pointer)) {
        const std::string token = Unescape(piece);
        size_t position = 0;
        at = Step(at, token, position);
        std::string part(1, '/');
        part.append(piece);
        shown += ShowPointer(part);
        // "/objects/0/children/2/scale" gets the first object's name after the 0 and the child's
        // name after the 2. An index beyond the list, or an object with no text name, gets none.
        if (level == Level::ObjectList && at && at->is_object()) {
            if (auto name = at->find("name"); name != at->end() && name->is_string()) {
                shown.push_back(' ');
                shown += Quote(name->get_ref<const std::string&>());
            }
            level = Level::Object;
        } else if ((level == Level::Top && token == "objects") || (level == Level::Object && token == "children")) {
            level = Level::ObjectList;
        } else {
            level = Level::Other;
        }
    }
    if (shown.size() > kMaxShownPlace) {
        // shown[cut] is the first byte to be dropped. While it is a continuation byte the cut
        // moves back, so a character of several bytes is left out whole and not split.
        size_t cut = kMaxShownPlace;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;  // UTF-8 boundary
        shown = shown.substr(0, cut) + "...";
    }
    return shown;
}

// The error lines of one file ("FILE: PLACE: what is wrong"), in file order, the list cut at
// kShownErrors.
std::string ErrorLines(const std::string& file, const Json& doc, const Failures& failures) {
    // Holds pointers into failures.list, which must stay unchanged until the lines are built.
    // Sorting compares positions alone, and being stable it keeps faults of one place in the order
    // they were found.
    std::vector<std::pair<std::vector<size_t>, const Failure*>> sorted;
    for (const Failure& f : failures.list) sorted.emplace_back(FilePosition(doc, f.pointer), &f);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string lines;
    for (size_t i = 0; i < sorted.size() && i < kShownErrors; ++i) {
        const Failure& f = *sorted[i].second;
        // An empty pointer means the file as a whole, so no place is printed.
        lines += (i ? "\n" : "") + file + ": " + (f.pointer.empty() ? "" : ShowPlace(doc, f.pointer) + ": ") + f.message;
    }
    // With 53 faults, 50 lines are followed by "and 3 more errors"; with 51, by "and 1 more
    // error".
    if (sorted.size() > kShownErrors) {
        const size_t more = sorted.size() - kShownErrors;
        lines += "\n" + file + ": ... and " + std::to_string(more) + " more error" + (more == 1 ? "" : "s");
        if (failures.stopped) lines += " (the check stops after " + std::to_string(kStopAfterErrors) + ")";
    }
    return lines;
}

// A referenced file's error as a line of the file referring to it: its first error, which is
// enough to see why; `smooch --check` lists that file's own errors in full.
std::string FirstError(const std::string& error) {
    const size_t end = error.find('\n');
    return end == std::string::npos ? error : error.substr(0, end) + " (and more errors in that file)";
}

}  // namespace

// Checks one file's JSON into a plan or an asset. A fault is noted and the check goes on with the
// next field, component, object or reference, so one run finds all of a file's mistakes; a file
// with any then fails as a whole (Failures), before anything of it is made.
class AssetDatabase::FileParser {
public:
    // sceneRefs tells whether fields may point at objects of the same file: true for templates and
    // scenes, false for data assets.
    FileParser(AssetDatabase& db, bool sceneRefs) : db_(db), sceneRefs_(sceneRefs) {}

    // Runs the phases in order: collect objects, read component fields, apply overrides, throw
    // what was noted, build the plan. The last step moves objects_ and ids_ out, so a parser
    // serves a single file.
    std::shared_ptr<const ObjectTemplate> ParseObjects(const Json& list, const std::string& pointer,
                                                       const std::string& key) {
        if (!list.is_array()) Expected(pointer, "an array of objects", list);
        // Top-level objects have parent -1 and depth 0.
        for (size_t i = 0; i < list.size(); ++i) CollectOrNote(list[i], Child(pointer, i), -1, 0);
        // References may point forward, so fields are read once every object and id is known.
        for (const Pending& p : pending_) ParseFields(p);
        // Overrides may refer to ids anywhere in the file too, so they also wait until collection
        // is over.
        for (const Pending& p : overrides_) Recover([&] { ParseOverrideFields(p); });
        Finish();
        return std::make_shared<const ObjectTemplate>(key, std::move(objects_), std::move(ids_));
    }

    // Runs one step of the check; a fault in it is noted and false returned.
    template <typename Step>
    bool Recover(Step&& step) const {
        // Failures is left uncaught: when Note reaches the limit, that exception has to pass
        // through each nested Recover and reach Load. Catching it here would keep the check
        // running past the limit.
        try {
            step();
            return true;
        } catch (const Failure& f) {
            Note(f);
        } catch (const AlreadyNoted&) {
        }
        // Both kinds of fault give false; for AlreadyNoted nothing is added to the list.
        return false;
    }

    // Throws the faults noted so far, if any.
    void Finish() const {
        // The list is moved into the exception, so the parser must not be used further after a
        // throw. `false` says the file was read to its end.
        if (!failures_.empty()) throw Failures{std::move(failures_), false};
    }

    // Notes every unknown key (json::CheckKeys stops at the first); the check ignores them.
    void CheckKeys(const Json& v, const std::string& pointer, std::initializer_list<std::string_view> allowed) const {
        for (const auto& item : v.items())
            if (!KeyAllowed(item.key(), allowed)) Recover([&] { UnknownKey(pointer, item.key()); });
    }

    std::shared_ptr<DataAsset> ParseAsset(const Json& doc, const std::string& key) {
        // The faults from here to the "abstract" test end the parse at once, because without a
        // usable type no field can be looked up.
        const std::string& name = ParseString(Require(doc, "", "type"), "/type");
        const TypeInfo* type = TypeRegistry::Global().Find(name);
        if (!type) Fail("/type", "unknown data asset type " + Quote(name));
        if (!type->isAsset) Fail("/type", Quote(name) + " is not a data asset type");
        if (!type->createAsset) Fail("/type", Quote(name) + " is abstract");
        // Values are planned first and set later, so a file with a faulty field creates no asset
        // at all.
        std::vector<std::pair<const FieldInfo*, PlannedValue>> values;
        for (const auto& item : doc.items()) {
            if (item.key() == "type") continue;
            Recover([&] {
                const FieldInfo& field = FindField(*type, item.key(), Child("", item.key()));
                CheckRange(field, item.value(), Child("", item.key()));
                values.emplace_back(&field, ParseValue(field.type, item.value(), Child("", item.key())));
            });
        }
        // Must come before createAsset: from here on the values are known to be complete.
        Finish();
        std::shared_ptr<DataAsset> asset = type->createAsset();
        // Values are resolved against an empty set of instances, which is enough because
        // RequireSceneRefs has kept references to scene objects out of data assets.
        const InstanceHandles none;
        for (const auto& [field, value] : values) field->set(*asset, ResolvePlannedValue(value, none));
        // Set before OnLoaded, so the asset knows its path while that hook runs.
        asset->SetAssetPath(key);
        std::string refused;
        // The asset's own check has the last word. It also receives the database, and its refusal
        // is reported against the whole file.
        if (!asset->OnLoaded(db_, refused)) Fail("", refused);
        return asset;
    }

private:
    // Compared with a depth that is 0 for top-level objects.
    static constexpr int kMaxDepth = 100;
    // Instances multiply objects; this bounds what a small hostile file can expand to.
    static constexpr int kMaxObjects = 20000;

    // A component whose fields are read later. It holds indices and not pointers to plans, because
    // objects_ reallocates as it grows and PutAddedChildrenInPlace renumbers it. `json` points
    // into the document, which Load keeps until parsing is over.
    struct Pending {
        int object;
        int component;
        const Json* json;
        std::string pointer;
    };

    void Note(const Failure& f) const {
        failures_.push_back(f);
        // Thrown as soon as the limit is reached, also from inside the catch block of Recover.
        if (failures_.size() >= kStopAfterErrors) throw Failures{std::move(failures_), true};
    }

    // CollectObject, with a fault that fails the whole object noted. What the object had already
    // registered goes, and references to it or into it are not faults of their own.
    void CollectOrNote(const Json& v, const std::string& pointer, int parent, int depth) {
        // The index the object would get. It tells afterwards whether the failed object made it
        // into objects_.
        const size_t kept = objects_.size();
        if (Recover([&] { CollectObject(v, pointer, parent, depth); })) return;
        // An unchanged size means the object was not added, so ids and pending components carrying
        // its index would point past the end, or at whichever object takes that index next. If it
        // was added, its index is valid and its entries stay.
        if (objects_.size() == kept) {
            for (auto it = ids_.begin(); it != ids_.end();)
                it = static_cast<size_t>(it->second) >= kept ? ids_.erase(it) : std::next(it);
            pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                          [&](const Pending& p) { return static_cast<size_t>(p.object) >= kept; }),
                           pending_.end());
        }
        NoteIds(v, 0);
    }

    // The ids of a failed object and its children, so references to them say nothing more.
    void NoteIds(const Json& v, int depth) {
        // An id may end up both here and in ids_; ObjectIndex looks in ids_ first, so an object
        // that was kept is still found.
        if (!v.is_object() || depth > kMaxDepth) return;
        if (auto id = v.find("id"); id != v.end() && id->is_string()) failedIds_.insert(id->get<std::string>());
        if (auto children = v.find("children"); children != v.end() && children->is_array())
            for (const Json& child : *children) NoteIds(child, depth + 1);
    }

    void CollectObject(const Json& v, const std::string& pointer, int parent, int depth) {
        // Bounds the recursion, so a hostile file cannot exhaust the stack.
        if (depth > kMaxDepth) Fail(pointer, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        RequireObject(v, pointer, "an object");
        // An instance entry has keys of its own, so it branches off before CheckKeys, which would
        // report "instance" as unknown.
        if (v.contains("instance")) {
            CollectInstance(v, pointer, parent, depth);
            return;
        }
        CheckKeys(v, pointer, {"name", "id", "active", "layer", "position", "rotation", "scale",
                               "components", "children"});
        // The index this object gets at push_back further down. Its id and components are
        // registered under it before that, so nothing in between may add to objects_.
        const int index = static_cast<int>(objects_.size());
        ObjectTemplate::ObjectPlan plan;
        plan.parent = parent;
        // A missing or wrong name is noted and the object is still collected, so faults in its
        // components and children show in the same run.
        Recover([&] { plan.name = ParseString(Require(v, pointer, "name"), Child(pointer, "name")); });
        if (auto it = v.find("id"); it != v.end()) Recover([&] {
            const std::string at = Child(pointer, "id");
            const std::string& id = ParseString(*it, at);
            if (id.empty()) Fail(at, "an id must not be empty");
            AddId(id, index, at);
        });
        ParseSettings(v, pointer, plan);
        if (auto it = v.find("components"); it != v.end()) Recover([&] {
            const std::string at = Child(pointer, "components");
            if (!it->is_array()) {
                // Remembers that the components are incomplete, so that a reference to one of them
                // is not reported as a second mistake.
                failedComponents_.insert(index);
                Expected(at, "an array of components", *it);
            }
            // A plain try in place of Recover, because a failed component also has to be marked in
            // failedComponents_. The remaining components are still collected.
            for (size_t i = 0; i < it->size(); ++i) try {
                CollectComponent((*it)[i], Child(at, i), index, plan);
            } catch (const Failure& f) {
                Note(f);
                failedComponents_.insert(index);
            }
        });
        // Before the children, so a parent has a lower index than its descendants. CollectInstance
        // relies on that for depths and FindInstanceObject for where its search begins.
        objects_.push_back(std::move(plan));
        if (auto it = v.find("children"); it != v.end()) Recover([&] {
            const std::string at = Child(pointer, "children");
            if (!it->is_array()) Expected(at, "an array of objects", *it);
            for (size_t i = 0; i < it->size(); ++i) CollectOrNote((*it)[i], Child(at, i), index, depth + 1);
        });
    }

    void ParseFields(const Pending& p) {
        // The reference stays valid, as objects_ no longer grows in this phase; files loaded for
        // references use parsers of their own.
        ObjectTemplate::ComponentPlan& component =
            objects_[static_cast<size_t>(p.object)].components[static_cast<size_t>(p.component)];
        for (const auto& item : p.json->items()) {
            if (item.key() == "type" || item.key() == "enabled") continue;
            Recover([&] {
                const std::string at = Child(p.pointer, item.key());
                const FieldInfo& field = FindField(*component.type, item.key(), at);
                // The position in the type's field list, taken from the address. It works because
                // FindField returns a reference into that same vector.
                const size_t index = static_cast<size_t>(&field - component.type->fields.data());
                CheckRange(field, item.value(), at);
                component.fields.push_back({index, ParseValue(field.type, item.value(), at)});
            });
        }
        // Tables declared by base types are checked as well. The raw JSON is measured, so a column
        // counts its entries even when some of them were faulty.
        for (const TypeInfo* type = component.type; type; type = type->base)
            for (const TypeInfo::Table& table : type->tables) Recover([&] { CheckTable(table, *p.json, p.pointer); });
    }

    // The columns of one authored table must have one entry per row.
    static void CheckTable(const TypeInfo::Table& table, const Json& component, const std::string& pointer) {
        const std::string* first = nullptr;
        size_t rows = 0;
        bool authored = false;
        for (const std::string& column : table.columns) authored = authored || component.contains(column);
        if (!authored) return;  // the code fills the table itself
        for (const std::string& column : table.columns) {
            auto it = component.find(column);
            // A column left out counts as 0 rows. If one of two columns is written with 3 entries
            // and the other is absent, the lengths 3 and 0 differ and the table is refused.
            const size_t n = it == component.end() ? 0 : it->size();
            if (!first) {
                first = &column;
                rows = n;
            } else if (n != rows) {
                Fail(Child(pointer, column), std::to_string(n) + " entries where " + Quote(*first) + " has " +
                                                 std::to_string(rows) + " (the lists are the columns of one table)");
            }
        }
        // Reached with equal columns, so the first one's length is the row count of the table.
        if (first && rows < table.minRows)
            Fail(Child(pointer, *first), "a table of " + std::to_string(rows) + " rows; at least " +
                                             std::to_string(table.minRows) + " needed");
    }

    // Numbers of a field with a documented range must lie in it; other faults are ParseValue's.
    static void CheckRange(const FieldInfo& field, const Json& v, const std::string& pointer) {
        // Infinite on both sides means that no range was set.
        if (field.min == -HUGE_VAL && field.max == HUGE_VAL) return;
        auto check = [&](const Json& x, const std::string& at) {
            // Other types are passed over here and left to ParseValue, so a wrong type gets one
            // error and not two.
            if (!x.is_number()) return;
            const double d = x.get<double>();
            // Both ends are allowed. For a range of 1..1000000 the value 1 passes and 0 fails.
            if (d < field.min || d > field.max)
                Fail(at, Quote(field.name) + " " + Dump(x) + " outside " + Bound(field.min) + ".." + Bound(field.max));
        };
        // The elements of a vector or a list are tested one by one, each reported at its own
        // index.
        if (v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) check(v[i], Child(pointer, i));
        } else {
            check(v, pointer);
        }
    }
    static std::string Bound(double d) {
        if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
        // Whole numbers print without a decimal part: 1000000, not 1000000.0. Below 1e15 a double
        // holds whole numbers exactly and the cast cannot overflow.
        if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        return Dump(Json(d));
    }

    // Searched here rather than through TypeInfo::FindField as the plan keeps the field's index;
    // the last of one name wins, as there.
    static const FieldInfo& FindField(const TypeInfo& type, const std::string& name, const std::string& pointer) {
        // Must return a reference into type.fields and not a copy, since callers subtract the
        // start of that vector to get the index.
        for (auto it = type.fields.rbegin(); it != type.fields.rend(); ++it)
            if (it->name == name) return *it;
        std::vector<std::string> names;
        for (const FieldInfo& f : type.fields) names.push_back(f.name);
        Fail(pointer, "unknown field " + Quote(name) + " on " + type.name + DidYouMean(name, names));
    }

    // Checks one JSON value against a field's type and gives the value to be set later. Nothing is
    // created here except through nested loads; references become indices into objects_. An empty
    // result stands for null.
    PlannedValue ParseValue(const FieldType& type, const Json& v, const std::string& pointer) {
        switch (type.kind) {
            case FieldKind::Bool: return {ParseBool(v, pointer)};
            case FieldKind::Int: return {ParseInt(v, pointer)};
            case FieldKind::Float: return {ParseFloat(v, pointer)};
            case FieldKind::String: return {ParseString(v, pointer)};
            case FieldKind::Vec2: return {ParseVec<2>(v, pointer)};
            case FieldKind::Vec3: return {ParseVec<3>(v, pointer)};
            case FieldKind::Vec4: return {ParseVec<4>(v, pointer)};
            case FieldKind::Color: return {ParseColor(v, pointer)};
            case FieldKind::Enum: return {ParseEnum(*type.enumInfo, v, pointer)};
            case FieldKind::Object:
                // Tested before null, so a data asset may not even hold an empty scene reference.
                RequireSceneRefs(pointer);
                if (v.is_null()) return {};
                return {ParseObjectRef(v, pointer)};
            case FieldKind::Component:
                RequireSceneRefs(pointer);
                if (v.is_null()) return {};
                return {ParseComponentRef(type, v, pointer)};
            case FieldKind::Asset:
                if (v.is_null()) return {};
                return {ParseAssetRef(type, v, pointer)};
            case FieldKind::Template:
                if (v.is_null()) return {};
                return {ParseTemplateRef(v, pointer)};
            case FieldKind::Event:
                RequireSceneRefs(pointer);
                return {ParseEvent(v, pointer)};
            case FieldKind::Operation:
                RequireSceneRefs(pointer);
                if (v.is_null()) return {};
                return {ParseOperation(v, pointer)};
            case FieldKind::Curve: return {ParseCurve(v, pointer)};
            // Leaves the switch; the list code follows it and calls ParseValue again for each
            // element.
            case FieldKind::List: break;
        }
        if (!v.is_array()) Expected(pointer, "an array", v);
        PlannedList list;
        list.reserve(v.size());
        // A faulty element is noted and left out, so the list can be shorter than in the file.
        // That does not reach a plan, because Finish then fails the whole file.
        for (size_t i = 0; i < v.size(); ++i)
            Recover([&] { list.push_back(ParseValue(*type.element, v[i], Child(pointer, i))); });
        return {std::move(list)};
    }

    void RequireSceneRefs(const std::string& pointer) const {
        if (!sceneRefs_) Fail(pointer, "a data asset cannot refer to scene objects");
    }

    // The object named by `{"ref": "id"}`'s id.
    int ObjectIndex(const Json& ref, const std::string& pointer) const {
        const std::string& id = ParseString(ref, pointer);
        auto it = ids_.find(id);
        // The id belongs to an object whose own fault is already listed, so the reference is
        // dropped in silence.
        if (it == ids_.end() && failedIds_.count(id)) throw AlreadyNoted{};
        if (it == ids_.end()) Fail(pointer, "no object with id " + Quote(id) + " in this file" + InstancedAs(id));
        return it->second;
    }

    // A hint for an id written without the prefix of the instance that holds it.
    std::string InstancedAs(const std::string& id) const {
        // Collects the known ids that end in '/' plus the id asked for. "Head" finds "man1/Head",
        // while "man1/BigHead" does not match, because the character before the ending is not a
        // '/'. The size test makes room for that character.
        std::vector<std::string> prefixed;
        for (const auto& [known, index] : ids_)
            if (known.size() > id.size() && known.compare(known.size() - id.size(), id.size(), id) == 0 &&
                known[known.size() - id.size() - 1] == '/')
                prefixed.push_back(Quote(known));
        if (prefixed.empty()) return "";
        std::string list;
        for (const std::string& p : prefixed) list += (list.empty() ? "" : " or ") + p;
        return " (an instance's objects have prefixed ids: " + list + ")";
    }

    // The first component on `object` that is a `want`.
    int ComponentIndex(int object, std::type_index want, const Json& ref, const std::string& pointer) const {
        // In the order of the plan, so with two matching components the reference goes to the
        // first.
        const auto& components = objects_[static_cast<size_t>(object)].components;
        for (size_t i = 0; i < components.size(); ++i)
            if (TypeIsA(*components[i].type, want)) return static_cast<int>(i);
        // The component looked for may be the one that failed, so its absence is not reported
        // again.
        if (failedComponents_.count(object)) throw AlreadyNoted{};
        Fail(pointer, "object " + Dump(ref) + " has no " + TypeName(want) + " component");
    }

    PlannedObjectRef ParseObjectRef(const Json& v, const std::string& pointer) const {
        RequireObject(v, pointer, "{\"ref\": ID} or null");
        CheckKeys(v, pointer, {"ref"});
        return {ObjectIndex(Require(v, pointer, "ref"), Child(pointer, "ref"))};
    }

    PlannedComponentRef ParseComponentRef(const FieldType& type, const Json& v, const std::string& pointer) const {
        RequireObject(v, pointer, "{\"ref\": ID, \"component\": TYPE} or null");
        CheckKeys(v, pointer, {"ref", "component"});
        const Json& ref = Require(v, pointer, "ref");
        PlannedTarget target;
        target.object = ObjectIndex(ref, Child(pointer, "ref"));
        // The field's own type is the widest match. "component" can narrow it to a derived type: a
        // Character field may ask for Character_Man, but PlankRotate is refused.
        std::type_index want = type.refType;
        if (auto it = v.find("component"); it != v.end()) {
            const std::string at = Child(pointer, "component");
            const TypeInfo& named = ComponentType(*it, at);
            if (!TypeIsA(named, type.refType)) Fail(at, named.name + " is not a " + TypeName(type.refType));
            want = named.cppType;
        }
        target.component = ComponentIndex(target.object, want, ref, pointer);
        return {target};
    }

    // A handler or operation target; without "component" it is the object itself.
    PlannedTarget ParseTarget(const Json& v, const std::string& pointer) const {
        RequireObject(v, pointer, "{\"ref\": ID, \"component\": TYPE}");
        CheckKeys(v, pointer, {"ref", "component"});
        const Json& ref = Require(v, pointer, "ref");
        PlannedTarget target;
        // `component` keeps its default here. A negative one means the object itself, and
        // ParseEvent and ParseOperation test for that.
        target.object = ObjectIndex(ref, Child(pointer, "ref"));
        if (auto it = v.find("component"); it != v.end())
            target.component =
                ComponentIndex(target.object, ComponentType(*it, Child(pointer, "component")).cppType, ref, pointer);
        return target;
    }

    // Needs a target with a component. For an object target the index is negative and the lookup
    // would leave the vector, so callers test it first.
    const TypeInfo& TargetType(const PlannedTarget& target) const {
        return *objects_[static_cast<size_t>(target.object)].components[static_cast<size_t>(target.component)].type;
    }

    PlannedEvent ParseEvent(const Json& v, const std::string& pointer) const {
        if (!v.is_array()) Expected(pointer, "an array of handlers", v);
        PlannedEvent event;
        // Each handler is a step of its own, so one bad handler does not hide faults in the next.
        // As in a list, a shortened event does not get past Finish.
        for (size_t i = 0; i < v.size(); ++i) Recover([&] {
            const std::string at = Child(pointer, i);
            const Json& h = RequireObject(v[i], at, "a handler {\"target\": ..., \"op\": NAME}");
            CheckKeys(h, at, {"target", "op", "arg"});
            PlannedHandler handler;
            handler.target = ParseTarget(Require(h, at, "target"), Child(at, "target"));
            const std::string opAt = Child(at, "op");
            handler.operation = ParseString(Require(h, at, "op"), opAt);
            // Destroy keeps this None, so ParseArg refuses an "arg" for it; SetActive changes it
            // to Bool and so requires one.
            OpKind arg = OpKind::None;
            if (handler.target.component < 0) {
                if (handler.operation == "SetActive") arg = OpKind::Bool;
                else if (handler.operation != "Destroy")
                    Fail(opAt, "an object target has only SetActive and Destroy; name a \"component\" for " +
                                   Quote(handler.operation));
            } else {
                const TypeInfo& type = TargetType(handler.target);
                const OperationInfo* op = type.FindOperation(handler.operation);
                if (!op) Fail(opAt, type.name + " has no operation " + Quote(handler.operation));
                arg = op->arg;
            }
            auto a = h.find("arg");
            // Comes last, because the kind of argument is known only once the operation has been
            // found. An absent "arg" is passed as a null pointer.
            handler.arg = ParseArg(arg, a == h.end() ? nullptr : &*a, at, handler.operation);
            event.handlers.push_back(std::move(handler));
        });
        return event;
    }

    PlannedOperation ParseOperation(const Json& v, const std::string& pointer) const {
        RequireObject(v, pointer, "{\"target\": ..., \"op\": NAME} or null");
        CheckKeys(v, pointer, {"target", "op"});
        PlannedOperation operation;
        const std::string targetAt = Child(pointer, "target");
        operation.target = ParseTarget(Require(v, pointer, "target"), targetAt);
        // SetActive and Destroy on an object return no value, so an object target is of no use for
        // an operation that has to give one.
        if (operation.target.component < 0) Fail(targetAt, "missing \"component\"");
        const std::string opAt = Child(pointer, "op");
        operation.operation = ParseString(Require(v, pointer, "op"), opAt);
        const TypeInfo& type = TargetType(operation.target);
        const OperationInfo* op = type.FindOperation(operation.operation);
        if (!op) Fail(opAt, type.name + " has no operation " + Quote(operation.operation));
        // An Operation field has no place for an argument and expects a result, so both are
        // checked while loading and not when it is called.
        if (op->arg != OpKind::None) Fail(opAt, operation.operation + " takes an argument; it must take none");
        if (op->result == OpKind::None) Fail(opAt, operation.operation + " returns nothing; it must return a value");
        return operation;
    }

    std::shared_ptr<DataAsset> ParseAssetRef(const FieldType& type, const Json& v, const std::string& pointer) {
        RequireObject(v, pointer, "{\"asset\": PATH} or null");
        CheckKeys(v, pointer, {"asset"});
        const std::string& path = ParseString(Require(v, pointer, "asset"), Child(pointer, "asset"));
        std::string error;
        // Goes through the same database, so the asset is shared with other files that name it and
        // a chain leading back here is caught by loading_.
        std::shared_ptr<DataAsset> asset = db_.LoadAsset(path, error);
        if (!asset) Fail(pointer, FirstError(error));
        const DataAsset& loaded = *asset;
        // typeid of a reference to a polymorphic object gives its dynamic type, so the test below
        // uses the class actually loaded and not DataAsset.
        const std::type_index loadedType(typeid(loaded));
        const TypeInfo* assetType = TypeRegistry::Global().Find(loadedType);
        if (!assetType || !TypeIsA(*assetType, type.refType))
            Fail(pointer, db_.DisplayPath(asset->AssetPath()) + " is a " + TypeName(loadedType) + ", not a " +
                              TypeName(type.refType));
        return asset;
    }

    // Keeps a pointer to the shared plan, to be instantiated later. CollectInstance, by contrast,
    // copies the plan's objects into this file.
    std::shared_ptr<const ObjectTemplate> ParseTemplateRef(const Json& v, const std::string& pointer) {
        RequireObject(v, pointer, "{\"template\": PATH} or null");
        CheckKeys(v, pointer, {"template"});
        const std::string& path = ParseString(Require(v, pointer, "template"), Child(pointer, "template"));
        std::string error;
        std::shared_ptr<const ObjectTemplate> objects = db_.LoadTemplate(path, error);
        if (!objects) Fail(pointer, FirstError(error));
        return objects;
    }

    // Components added to object `index` (whose plan is `plan`), read as CollectObject reads an
    // object's; their fields are read with the file's others.
    void CollectComponents(const Json& v, const std::string& pointer, int index, ObjectTemplate::ObjectPlan& plan) {
        if (!v.is_array()) Expected(pointer, "an array of components", v);
        for (size_t i = 0; i < v.size(); ++i) CollectComponent(v[i], Child(pointer, i), index, plan);
    }

    // One component entry of object `index`: its type and switch now, its fields with the file's others.
    void CollectComponent(const Json& c, const std::string& pointer, int index, ObjectTemplate::ObjectPlan& plan) {
        RequireObject(c, pointer, "a component");
        ObjectTemplate::ComponentPlan component;
        const TypeInfo& type = ComponentType(Require(c, pointer, "type"), Child(pointer, "type"));
        // Registered but without a creator. Such a type can be named in a reference, but not added
        // to an object.
        if (!type.createComponent) Fail(Child(pointer, "type"), Quote(type.name) + " is abstract");
        component.type = &type;
        if (auto e = c.find("enabled"); e != c.end()) component.enabled = ParseBool(*e, Child(pointer, "enabled"));
        // The component index is the size before the push below, so the two lines must keep this
        // order. `c` is stored by address and has to lie in the document.
        pending_.push_back({index, static_cast<int>(plan.components.size()), &c, pointer});
        plan.components.push_back(std::move(component));
    }

    // The settings of an object, an instance or an override, each checked on its own; absent keys
    // leave `plan` as it is.
    void ParseSettings(const Json& v, const std::string& pointer, ObjectTemplate::ObjectPlan& plan) const {
        if (auto it = v.find("active"); it != v.end())
            Recover([&] { plan.active = ParseBool(*it, Child(pointer, "active")); });
        if (auto it = v.find("layer"); it != v.end()) Recover([&] {
            const std::string at = Child(pointer, "layer");
            plan.layer = ParseInt(*it, at);
            // Bounds the layer to 32 values, 0 to 31. ParseInt has already refused fractions and
            // numbers too big for an int.
            if (plan.layer < 0 || plan.layer > 31) Fail(at, "layer " + Dump(*it) + " outside 0..31");
        });
        if (auto it = v.find("position"); it != v.end())
            Recover([&] { plan.position = ParseVec<3>(*it, Child(pointer, "position")); });
        if (auto it = v.find("rotation"); it != v.end())
            Recover([&] { plan.rotation = QuatFromEuler(ParseVec<3>(*it, Child(pointer, "rotation"))); });
        if (auto it = v.find("scale"); it != v.end())
            Recover([&] { plan.scale = ParseVec<3>(*it, Child(pointer, "scale")); });
    }

    // An instance's id: '/' joins it to the ids inside it ("INSTANCE/ID"), so it has none itself.
    static const std::string& ParseId(const Json& v, const std::string& pointer) {
        // Stricter than for a plain object, whose id is just required not to be empty.
        const std::string& id = ParseString(v, pointer);
        if (id.empty()) Fail(pointer, "an id must not be empty");
        if (id.find('/') != std::string::npos)
            Fail(pointer, "an instance's id " + Quote(id) + " has a '/', which joins it to the ids inside it");
        return id;
    }

    void AddId(const std::string& id, int index, const std::string& pointer) {
        // emplace leaves an existing entry alone, so the first object keeps the id and the second
        // one gets the error.
        if (!ids_.emplace(id, index).second) Fail(pointer, "duplicate id " + Quote(id));
    }

    // Renumbers the objects a plan value refers to: `map` takes an index to its new place.
    template <typename Map>
    static void RemapIndices(PlannedValue& v, const Map& map) {
        // A negative index means that there is no object and is left alone.
        auto fix = [&](int& index) {
            if (index >= 0) index = map(index);
        };
        std::visit(
            [&](auto& x) {
                using T = std::decay_t<decltype(x)>;
                // Only object indices change. Component indices count within one object, whose
                // component order is kept. A new planned type that holds an object index needs a
                // branch here, or copies would point at the wrong object.
                if constexpr (std::is_same_v<T, PlannedObjectRef>) fix(x.object);
                else if constexpr (std::is_same_v<T, PlannedComponentRef>) fix(x.target.object);
                else if constexpr (std::is_same_v<T, PlannedOperation>) fix(x.target.object);
                else if constexpr (std::is_same_v<T, PlannedEvent>) {
                    for (PlannedHandler& h : x.handlers) fix(h.target.object);
                } else if constexpr (std::is_same_v<T, PlannedList>) {
                    // Lists can hold references or further lists, so their elements go through the
                    // same function.
                    for (PlannedValue& item : x) RemapIndices(item, map);
                }
            },
            v.value);
    }

    // `{"instance": PATH, "id": ID, ...}`: a copy of a template's checked plan in this entry's
    // place, so its objects are created, ordered and wired as if written out here. Its ids become
    // "ID/ITS-ID"; "overrides" then change settings and fields of objects inside it. ID also names
    // the root of a one-rooted template, whose settings the entry may set.
    void CollectInstance(const Json& v, const std::string& pointer, int parent, int depth) {
        CheckKeys(v, pointer, {"instance", "name", "id", "active", "layer", "position", "rotation", "scale",
                               "overrides"});
        const std::string at = Child(pointer, "instance");
        const std::string& path = ParseString(v["instance"], at);
        std::string error;
        const std::shared_ptr<const ObjectTemplate> source = db_.LoadTemplate(path, error);
        if (!source) Fail(at, FirstError(error));
        const auto& plans = source->Objects();
        // Depth of each object as it will stand in this file. One pass is enough, as parents come
        // before children: an instance at depth 3 has its root at 3 and the root's child at 4.
        std::vector<int> depths(plans.size(), depth);
        int roots = 0;
        for (size_t i = 0; i < plans.size(); ++i) {
            if (plans[i].parent < 0) ++roots;
            else depths[i] = depths[static_cast<size_t>(plans[i].parent)] + 1;
            if (depths[i] > kMaxDepth)
                Fail(at, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels with this instance");
        }
        // Settings on the entry need one root to apply to. With several, the first such key found
        // is reported.
        if (roots > 1)
            for (const char* key : {"name", "active", "layer", "position", "rotation", "scale"})
                if (v.contains(key))
                    Fail(Child(pointer, key), db_.DisplayPath(source->Path()) + " has " + std::to_string(roots) +
                                                  " root objects, so no one root to set " + Quote(key) + " on");
        // Tested before copying, so an oversized instance costs no memory. Instances within
        // instances have already been expanded in `plans` and are counted in full.
        if (objects_.size() + plans.size() > static_cast<size_t>(kMaxObjects))
            Fail(at, "more than " + std::to_string(kMaxObjects) + " objects in one file with this instance");
        const std::string idAt = Child(pointer, "id");
        const std::string& id = ParseId(Require(v, pointer, "id"), idAt);

        // The copies take the indices from base on, in the template's order. With base 10 the
        // template's object 0 becomes 10, and a reference to object 2 becomes 12.
        const int base = static_cast<int>(objects_.size());
        const auto shift = [base](int index) { return index + base; };
        for (const ObjectTemplate::ObjectPlan& plan : plans) {
            // A copy, because the source plan is shared through the cache and must stay as it was
            // checked.
            ObjectTemplate::ObjectPlan& copy = objects_.emplace_back(plan);
            // Roots of the template hang below the entry's parent, or at the top if that is -1;
            // other parents shift by base.
            copy.parent = plan.parent < 0 ? parent : plan.parent + base;
            for (ObjectTemplate::ComponentPlan& c : copy.components)
                for (ObjectTemplate::FieldSetting& f : c.fields) RemapIndices(f.value, shift);
        }
        // With one root, its place is base, since a parent comes before its children. The
        // instance's id then names that root.
        if (roots == 1) AddId(id, base, idAt);
        // Ids inside the template keep their own names behind the prefix: "Head" in an instance
        // "man1" becomes "man1/Head". Two instances of one template therefore need different ids.
        for (const auto& [inner, index] : source->Ids()) AddId(id + "/" + inner, base + index, idAt);

        // LoadTemplate refuses an empty template, so there is an object at base. The reference
        // must not be used after the overrides are collected, as added children can reallocate
        // objects_.
        ObjectTemplate::ObjectPlan& root = objects_[static_cast<size_t>(base)];
        if (auto it = v.find("name"); it != v.end()) root.name = ParseString(*it, Child(pointer, "name"));
        ParseSettings(v, pointer, root);
        // After the entry's own settings, so an override for "." wins over the same key on the
        // entry.
        if (auto it = v.find("overrides"); it != v.end())
            CollectOverrides(*it, Child(pointer, "overrides"), base, static_cast<int>(plans.size()),
                             roots == 1 ? base : parent, depths, source->Path());
        // More objects than the template had means that an override added children, which now
        // stand at the end.
        if (objects_.size() > static_cast<size_t>(base) + plans.size()) PutAddedChildrenInPlace(base);
    }

    // Added children were collected after the instance's objects; moving each behind its new
    // parent's other descendants gives the order (so the creation and tick order) of a file that
    // has them written out as last children.
    void PutAddedChildrenInPlace(int base) {
        const size_t begin = static_cast<size_t>(base), end = objects_.size();
        // children[i] lists the direct children of object base + i in the order they were
        // collected, so added ones come last.
        std::vector<std::vector<int>> children(end - begin);
        for (size_t i = begin; i < end; ++i)
            if (objects_[i].parent >= base)
                children[static_cast<size_t>(objects_[i].parent) - begin].push_back(static_cast<int>(i));
        std::vector<int> order, stack;  // depth first, children in collection order
        // Pushed in reverse, as the stack hands out the last one first; the roots then come off in
        // their original order. The same holds for `below` further down.
        for (size_t i = end; i-- > begin;)
            if (objects_[i].parent < base) stack.push_back(static_cast<int>(i));
        while (!stack.empty()) {
            const int index = stack.back();
            stack.pop_back();
            order.push_back(index);
            const std::vector<int>& below = children[static_cast<size_t>(index) - begin];
            stack.insert(stack.end(), below.rbegin(), below.rend());
        }
        std::vector<int> place(end - begin);
        // The inverse of `order`: the new index for an old one. With root 5, its children 6 and 7,
        // and an added child 8 of 6, the order is 5, 6, 8, 7, so 8 moves to 7 and 7 moves to 8.
        for (size_t i = 0; i < order.size(); ++i) place[static_cast<size_t>(order[i]) - begin] = base + static_cast<int>(i);
        // Indices below base belong to objects ahead of the instance, or are the -1 of no parent,
        // and do not move.
        const auto moved = [&](int index) { return index < base ? index : place[static_cast<size_t>(index) - begin]; };
        std::vector<ObjectTemplate::ObjectPlan> placed;
        placed.reserve(end - begin);
        // All plans are moved out before one is written back; writing in place would overwrite
        // plans that still have to move.
        for (int index : order) placed.push_back(std::move(objects_[static_cast<size_t>(index)]));
        for (size_t i = 0; i < placed.size(); ++i) {
            ObjectTemplate::ObjectPlan& plan = placed[i];
            plan.parent = moved(plan.parent);
            for (ObjectTemplate::ComponentPlan& c : plan.components)
                for (ObjectTemplate::FieldSetting& f : c.fields) RemapIndices(f.value, moved);
            objects_[begin + i] = std::move(plan);
        }
        // Ids and waiting components hold object indices too. Left at the old numbers, they would
        // name another object, or set fields on the wrong one.
        for (auto& [id, index] : ids_) index = moved(index);
        for (Pending& p : pending_) p.object = moved(p.object);
        for (Pending& p : overrides_) p.object = moved(p.object);
    }

    // `{PATH: OVERRIDE, ...}`: PATH names an object of the instance by the names below `top`, its
    // root ("Man/Head"; "." is the root itself) or, for several roots, the entry's parent.
    void CollectOverrides(const Json& v, const std::string& pointer, int base, int count, int top,
                          const std::vector<int>& depths, const std::string& source) {
        RequireObject(v, pointer, "an object of {PATH: OVERRIDE}");
        for (const auto& item : v.items()) {
            const std::string at = Child(pointer, item.key());
            // Finds objects that came from the template; children added by an override are not
            // searched.
            const int object = FindInstanceObject(item.key(), at, base, count, top, source);
            const Json& o = RequireObject(item.value(), at, "an override object");
            CheckKeys(o, at,
                      {"active", "layer", "position", "rotation", "scale", "components", "addComponents", "addChildren"});
            ParseSettings(o, at, objects_[static_cast<size_t>(object)]);
            if (auto it = o.find("components"); it != o.end()) {
                const std::string cat = Child(at, "components");
                RequireObject(*it, cat, "an object of {TYPE: {FIELD: VALUE}}");
                for (const auto& c : it->items()) {
                    const std::string fat = Child(cat, c.key());
                    const Json& fields = RequireObject(c.value(), fat, "an object of {FIELD: VALUE}");
                    // The component is looked up now, while its fields wait in overrides_, because
                    // they may refer to ids that appear further down in the file.
                    const int component = FindComponent(object, c.key(), fat);
                    // The switch is applied at once, so ParseOverrideFields skips this key.
                    if (auto e = fields.find("enabled"); e != fields.end())
                        objects_[static_cast<size_t>(object)].components[static_cast<size_t>(component)].enabled =
                            ParseBool(*e, Child(fat, "enabled"));
                    overrides_.push_back({object, component, &fields, fat});
                }
            }
            if (auto it = o.find("addComponents"); it != o.end())
                CollectComponents(*it, Child(at, "addComponents"), object, objects_[static_cast<size_t>(object)]);
            if (auto it = o.find("addChildren"); it != o.end()) {
                const std::string cat = Child(at, "addChildren");
                if (!it->is_array()) Expected(cat, "an array of objects", *it);
                // `depths` covers the template's objects alone. The subtraction is valid because
                // FindInstanceObject returns an index from base up to base + count.
                const int depth = depths[static_cast<size_t>(object - base)] + 1;
                // Appended behind the instance for now, and moved behind its siblings by
                // PutAddedChildrenInPlace. An added child may itself be an instance.
                for (size_t i = 0; i < it->size(); ++i) CollectObject((*it)[i], Child(cat, i), object, depth);
            }
        }
    }

    // Walks the path name by name: "Man/Head" looks for Man directly under `top`, then for Head
    // directly under Man, and returns the index of the last one.
    int FindInstanceObject(const std::string& path, const std::string& pointer, int base, int count, int top,
                           const std::string& source) const {
        int object = top;
        // "." works for a single root. With several roots `top` is the entry's parent, which is
        // not base, and "." is looked up like an ordinary name.
        if (path == "." && top == base) return object;
        std::string walked;
        for (size_t start = 0; start <= path.size();) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            const std::string name = path.substr(start, end - start);
            std::vector<std::string> names;
            int found = -1;
            // Children stand behind their parent, so the search starts after `object`, but not
            // before the instance's first object. With top -1 that means base.
            for (int i = std::max(object + 1, base); i < base + count; ++i) {
                const ObjectTemplate::ObjectPlan& plan = objects_[static_cast<size_t>(i)];
                if (plan.parent != object) continue;
                names.push_back(plan.name);
                if (plan.name != name) continue;
                const std::string under = walked.empty() ? "the top of " + source : Quote(walked);
                // The scan goes on after a match to find a second one, because taking the first of
                // two equal names would hide which object is meant.
                if (found >= 0) Fail(pointer, "two objects named " + Quote(name) + " under " + under + "; the path is ambiguous");
                found = i;
            }
            const std::string under = walked.empty() ? "the top of " + source : Quote(walked);
            if (found < 0) Fail(pointer, "no object " + Quote(name) + " under " + under + DidYouMean(name, names));
            object = found;
            walked += (walked.empty() ? "" : "/") + name;
            // For the last name `end` is the path's size, so start passes it and the loop ends.
            start = end + 1;
        }
        return object;
    }

    // The one component of `object` whose type is named `type`.
    int FindComponent(int object, const std::string& type, const std::string& pointer) const {
        const ObjectTemplate::ObjectPlan& plan = objects_[static_cast<size_t>(object)];
        int found = -1;
        std::vector<std::string> names;
        for (size_t i = 0; i < plan.components.size(); ++i) {
            names.push_back(plan.components[i].type->name);
            if (plan.components[i].type->name != type) continue;
            if (found >= 0) Fail(pointer, Quote(plan.name) + " has more than one " + type + "; the override is ambiguous");
            found = static_cast<int>(i);
        }
        if (found < 0) Fail(pointer, Quote(plan.name) + " has no " + type + " component" + DidYouMean(type, names));
        return found;
    }

    // An override replaces a field the template set in its place, so fields are set in the
    // template's order; new ones come after.
    void ParseOverrideFields(const Pending& p) {
        ObjectTemplate::ComponentPlan& component =
            objects_[static_cast<size_t>(p.object)].components[static_cast<size_t>(p.component)];
        for (const auto& item : p.json->items()) {
            if (item.key() == "enabled") continue;
            const std::string at = Child(p.pointer, item.key());
            const FieldInfo& field = FindField(*component.type, item.key(), at);
            const size_t index = static_cast<size_t>(&field - component.type->fields.data());
            CheckRange(field, item.value(), at);
            // Parsed before the plan is touched, so a faulty value leaves the template's value
            // where it is.
            PlannedValue value = ParseValue(field.type, item.value(), at);
            auto same = std::find_if(component.fields.begin(), component.fields.end(),
                                     [&](const ObjectTemplate::FieldSetting& f) { return f.field == index; });
            // Replaces the value in the instance's own copy, so the template and its other
            // instances keep theirs.
            if (same != component.fields.end()) same->value = std::move(value);
            else component.fields.push_back({index, std::move(value)});
        }
        // Checked after merging: the columns must agree between what the template set and what the
        // override changed.
        for (const TypeInfo* type = component.type; type; type = type->base)
            for (const TypeInfo::Table& table : type->tables) CheckPlannedTable(table, component, p.pointer);
    }

    // CheckTable over a component's planned fields, as an override may change one column only.
    static void CheckPlannedTable(const TypeInfo::Table& table, const ObjectTemplate::ComponentPlan& component,
                                  const std::string& pointer) {
        // Gives a column's planned row count and notes whether it was set at all. A column that is
        // not set, or set to something other than a list, counts as 0.
        auto rowsOf = [&](const std::string& column, bool& authored) -> size_t {
            for (const ObjectTemplate::FieldSetting& f : component.fields) {
                if (component.type->fields[f.field].name != column) continue;
                authored = true;
                const auto* list = std::get_if<PlannedList>(&f.value.value);
                return list ? list->size() : 0;
            }
            return 0;
        };
        bool authored = false;
        std::vector<size_t> rows;
        for (const std::string& column : table.columns) rows.push_back(rowsOf(column, authored));
        // With none of the columns set there is no table in the file to check.
        if (!authored || rows.empty()) return;
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i] != rows[0])
                Fail(pointer, std::to_string(rows[i]) + " entries in " + Quote(table.columns[i]) + " where " +
                                  Quote(table.columns[0]) + " has " + std::to_string(rows[0]) +
                                  " (the lists are the columns of one table)");
        if (rows[0] < table.minRows)
            Fail(pointer, "a table of " + std::to_string(rows[0]) + " rows in " + Quote(table.columns[0]) +
                              "; at least " + std::to_string(table.minRows) + " needed");
    }

    AssetDatabase& db_;
    // False while parsing a data asset; RequireSceneRefs reads it.
    const bool sceneRefs_;
    // An object's index here is its identity during parsing: parents, ids, references and waiting
    // components refer to it by number, so whatever reorders it has to renumber them.
    std::vector<ObjectTemplate::ObjectPlan> objects_;
    std::map<std::string, int> ids_;
    std::vector<Pending> pending_;
    // Mutable because const methods such as ParseEvent note faults through Recover.
    mutable std::vector<Failure> failures_;
    std::set<std::string> failedIds_;   // of objects that failed as a whole
    std::set<int> failedComponents_;    // objects with a component that failed
    std::vector<Pending> overrides_;    // component fields set by instances, read after pending_
};

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {}

std::string AssetDatabase::DisplayPath(std::string_view path) const { return JoinAssetPath(root_, path); }

bool AssetDatabase::Resolve(std::string_view path, std::string& key, std::string& error) const {
    return ResolveAssetPath(root_, path, key, error);
}

bool AssetDatabase::ResolveFile(std::string_view path, std::string& fullPath, std::string& error) const {
    std::string key;
    // The path rules come first, so the disk is not asked about a path that they refuse.
    if (!Resolve(path, key, error)) return false;
    fullPath = DisplayPath(key);
    std::error_code ec;
    // The overload with an error code does not throw; a file that is missing or cannot be queried
    // shows in the status tested below.
    const fs::file_status status = fs::status(fullPath, ec);
    if (!fs::is_regular_file(status)) {
        error = fullPath + (fs::exists(status) ? ": not a regular file" : ": file not found");
        return false;
    }
    return true;
}

template <typename T, typename Parse>
std::shared_ptr<T> AssetDatabase::Load(std::map<std::string, Entry<T>>& cache, std::string_view path,
                                       std::string& error, Parse parse) {
    // The resolved key, not the path as given, names the file in the cache and in loading_.
    std::string key;
    if (!Resolve(path, key, error)) return nullptr;
    if (auto it = cache.find(key); it != cache.end()) {
        // Failures are cached with their text, so asking again repeats the error without reading
        // the file. A file changed on disk is therefore not seen by a database that has already
        // loaded it.
        if (!it->second.value) error = it->second.error;
        return it->second.value;
    }
    // A file still being loaded is not in the cache yet, so finding it here means that it refers
    // back to itself. If a.json refers to b.json and b.json to a.json, the chain reads a.json ->
    // b.json -> a.json.
    if (auto it = std::find(loading_.begin(), loading_.end(), key); it != loading_.end()) {
        // Not cached: the outer load of this file records its own failure.
        std::string chain;
        for (; it != loading_.end(); ++it) chain += *it + " -> ";
        error = DisplayPath(key) + ": reference cycle " + chain + key;
        return nullptr;
    }
    // Each nested file adds parser frames to the call stack, so the chain is bounded even where
    // there is no cycle.
    if (loading_.size() >= static_cast<size_t>(kMaxReferenceDepth)) {
        error = DisplayPath(key) + ": files refer to files more than " + std::to_string(kMaxReferenceDepth) +
                " deep (from " + loading_.front() + ")";
        return nullptr;
    }
    // Removes the key on each way out, exceptions not caught below included. Otherwise a later
    // load of the file would be taken for a cycle.
    struct Guard {
        std::vector<std::string>& loading;
        ~Guard() { loading.pop_back(); }
    };
    loading_.push_back(key);
    Guard guard{loading_};
    Entry<T> entry;
    // Declared outside the try, because the handlers need it to place the faults. It stays null if
    // reading or parsing fails, and FilePosition copes with that.
    Json doc;
    try {
        doc = ReadJson(DisplayPath(key));
        if (!doc.is_object()) Expected("", "an object at the top", doc);
        entry.value = parse(doc, key);
    } catch (const Failure& f) {
        // A fault that nobody noted, such as a missing type in a data asset, becomes a list of
        // one, so both cases are formatted alike.
        entry.error = ErrorLines(DisplayPath(key), doc, Failures{{f}, false});
    } catch (const Failures& f) {
        entry.error = ErrorLines(DisplayPath(key), doc, f);
    }
    if (!entry.value) error = entry.error;
    // Stored after parsing, whether it succeeded or not. Nested loads may have added to the same
    // map meanwhile, which does no harm, as no iterator into it is held.
    cache.emplace(key, entry);
    return entry.value;
}

std::shared_ptr<const ObjectTemplate> AssetDatabase::LoadTemplate(std::string_view path, std::string& error) {
    // A fresh parser per file: its ids and indices must not mix with those of the file that refers
    // to it.
    return Load(templates_, path, error, [this](const Json& doc, const std::string& key) {
        FileParser parser(*this, true);
        parser.CheckKeys(doc, "", {"objects"});
        std::shared_ptr<const ObjectTemplate> objects;
        parser.Recover([&] {
            const Json& list = Require(doc, "", "objects");
            // Refused for templates but not for scenes. CollectInstance counts on at least one
            // object when it takes the root.
            if (list.is_array() && list.empty()) Fail("/objects", "a template needs at least one object");
            objects = parser.ParseObjects(list, "/objects", key);
        });
        // Throws the faults that Recover has noted if ParseObjects did not get as far as its own
        // Finish.
        parser.Finish();
        return objects;
    });
}

std::shared_ptr<const SceneData> AssetDatabase::LoadScene(std::string_view path, std::string& error) {
    return Load(scenes_, path, error, [this](const Json& doc, const std::string& key) {
        FileParser parser(*this, true);
        parser.CheckKeys(doc, "", {"name", "objects"});
        auto scene = std::make_shared<SceneData>();
        // Separate steps for the name and the objects, so a bad name does not hide the faults in
        // the objects.
        parser.Recover([&] { scene->name = ParseString(Require(doc, "", "name"), "/name"); });
        parser.Recover([&] { scene->objects = parser.ParseObjects(Require(doc, "", "objects"), "/objects", key); });
        parser.Finish();
        return std::shared_ptr<const SceneData>(std::move(scene));
    });
}

std::shared_ptr<DataAsset> AssetDatabase::LoadAsset(std::string_view path, std::string& error) {
    return Load(assets_, path, error, [this](const Json& doc, const std::string& key) {
        // `false` keeps references to scene objects out of an asset, which has no objects of its
        // own to refer to.
        return FileParser(*this, false).ParseAsset(doc, key);
    });
}

std::shared_ptr<const ObjectTemplate> AssetDatabase::LoadResource(std::string_view name, std::string& error) {
    // The length 3 is given because the string holds a NUL, at which a plain literal would end.
    // The check keeps a name to a single file directly in resources: "Heart" becomes
    // resources/Heart.json.
    if (name.empty() || name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        error = DisplayPath("resources") + ": resource name " + Quote(name) +
                " refused (no '/', '\\', \"..\" or NUL allowed)";
        return nullptr;
    }
    return LoadTemplate("resources/" + std::string(name) + ".json", error);
}

// Not cached: each call reads the file again. The result is the list of resolved keys, in the
// order of the file.
bool AssetDatabase::LoadBuildList(std::vector<std::string>& scenePaths, std::string& error) {
    const std::string path = "scenes/build.json";
    Json doc;
    Failures failures;
    // Each entry is checked on its own, so every bad one is listed.
    auto recover = [&](auto&& step) {
        try {
            step();
        } catch (const Failure& f) {
            failures.list.push_back(f);
        }
    };
    std::vector<std::string> keys;
    recover([&] {
        doc = ReadJson(DisplayPath(path));
        RequireObject(doc, "", "an object at the top");
        for (const auto& item : doc.items())
            if (!KeyAllowed(item.key(), {"scenes"})) recover([&] { UnknownKey("", item.key()); });
        const Json& scenes = Require(doc, "", "scenes");
        if (!scenes.is_array()) Expected("/scenes", "an array of scene paths", scenes);
        if (scenes.empty()) Fail("/scenes", "no scenes listed");
        // Ends at the limit, which the summary line then mentions. An inner step for each entry
        // lets one bad path stand beside the others.
        for (size_t i = 0; i < scenes.size() && failures.list.size() < kStopAfterErrors; ++i) recover([&] {
            const std::string at = Child("/scenes", i);
            std::string key, pathError;
            if (!Resolve(ParseString(scenes[i], at), key, pathError)) Fail(at, pathError);
            std::error_code ec;
            // Tests that the file exists, not that it can be parsed; a fault in the scene shows
            // when it is loaded.
            if (!fs::is_regular_file(fs::path(DisplayPath(key)), ec)) Fail(at, DisplayPath(key) + ": file not found");
            keys.push_back(std::move(key));
        });
    });
    if (!failures.list.empty()) {
        failures.stopped = failures.list.size() >= kStopAfterErrors;
        error = ErrorLines(DisplayPath(path), doc, failures);
        return false;
    }
    // Assigned on success alone, so a caller's list stays as it was when the build list has a
    // fault.
    scenePaths = std::move(keys);
    return true;
}

}  // namespace host
