// Scene entries that instance a template: the loaded plan equals the one of the same objects
// written out (so creation order, ticks and wiring cannot differ), and each kind of bad entry
// fails with the file and the place.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/AssetDatabase.h"
#include "host/Component.h"
#include "host/DataAsset.h"
#include "host/DesignerEvent.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Refs.h"

namespace {

namespace fs = std::filesystem;

// Component whose fields cover the kinds of value the tests set: plain values, references to an
// object and to a component, an event, and two lists that form a table. Ping does nothing, as the
// tests compare plans by the operation's name and target.
class InstanceProbe : public host::Component {
public:
    int count = 0;
    std::string label;
    host::ObjectRef friendObject;
    host::Ref<InstanceProbe> partner;
    host::DesignerEvent onPing;
    std::vector<std::string> tags;
    std::vector<float> weights;  // one per tag
    void Ping() {}
};
// Has no fields, so it serves for the cases that enable, add or look for a component without
// setting any values.
class InstanceMarker : public host::Component {};

void RegisterInstanceTypes() {
    // A function-local static is initialised on the first call only. SetUp calls this before each
    // test, and the types are still registered just once per process.
    static const bool once = [] {
        auto& registry = host::TypeRegistry::Global();
        registry.Add<InstanceMarker>("InstanceMarker");
        // The strings are the names the JSON files use; "friend" differs from its member because
        // it is a C++ keyword. Table ties tags and weights together, so a file that leaves them
        // with different lengths is refused, as the case "one column of a table" expects.
        registry.Add<InstanceProbe>("InstanceProbe")
            .Field("count", &InstanceProbe::count)
            .Field("label", &InstanceProbe::label)
            .Field("friend", &InstanceProbe::friendObject)
            .Field("partner", &InstanceProbe::partner)
            .Field("onPing", &InstanceProbe::onPing)
            .Field("tags", &InstanceProbe::tags)
            .Field("weights", &InstanceProbe::weights)
            .Table({"tags", "weights"}, 1)
            .Op("Ping", &InstanceProbe::Ping);
        return true;
    }();
    (void)once;
}

// Everything a plan decides about the live copy, one line per object.
struct Describer {
    // Held by reference, so the operators can be const and still write, and the caller's stream
    // must outlive the visitor. std::visit needs an overload for every alternative of a planned
    // value, or this does not compile.
    std::ostringstream& out;
    void operator()(std::monostate) const { out << "null"; }
    void operator()(bool b) const { out << (b ? "true" : "false"); }
    void operator()(int i) const { out << i; }
    void operator()(float f) const { out << f; }
    // The quotes keep the string "1" apart from the number 1 in the output.
    void operator()(const std::string& s) const { out << '"' << s << '"'; }
    // Takes the glm vectors, whose static length() gives the number of components, so a vector of
    // three prints as (1,2,3). Where a plain overload fits equally well, C++ prefers it to the
    // template, so numbers, strings and colours do not end up here.
    template <typename V>
    void operator()(const V& v) const {
        out << '(';
        for (int i = 0; i < V::length(); ++i) out << (i ? "," : "") << v[i];
        out << ')';
    }
    void operator()(const host::Color& c) const { out << "rgba(" << c.r << ',' << c.g << ',' << c.b << ',' << c.a << ')'; }
    // Writes the object and component that a reference was resolved to, not the id in the file.
    // The two scenes being compared spell ids differently, b/left and b-left, so their
    // descriptions can agree only on resolved values.
    void Target(const host::PlannedTarget& t) const { out << '#' << t.object << '.' << t.component; }
    void operator()(const host::PlannedObjectRef& r) const { out << '#' << r.object; }
    void operator()(const host::PlannedComponentRef& r) const { Target(r.target); }
    void operator()(const std::shared_ptr<host::DataAsset>& a) const { out << "asset:" << a->AssetPath(); }
    void operator()(const std::shared_ptr<const host::ObjectTemplate>& t) const { out << "template:" << t->Path(); }
    void operator()(const host::PlannedEvent& e) const {
        out << '[';
        for (const host::PlannedHandler& h : e.handlers) {
            Target(h.target);
            out << ' ' << h.operation << ' ';
            // Records which kind of argument the handler holds, not its value.
            out << h.arg.index();
            out << ';';
        }
        out << ']';
    }
    void operator()(const host::PlannedOperation& op) const {
        Target(op.target);
        out << ' ' << op.operation;
    }
    void operator()(const host::PlannedList& list) const {
        out << '[';
        for (const host::PlannedValue& item : list) {
            // Visits each item with this same object, so a list inside a list is written by
            // recursion, with its own brackets.
            std::visit(*this, item.value);
            out << ';';
        }
        out << ']';
    }
    void operator()(const host::Curve& c) const {
        // The wrap modes are written as numbers, directly after the word and without a space.
        out << "curve" << static_cast<int>(c.preWrap) << static_cast<int>(c.postWrap);
        for (const host::CurveKey& k : c.keys) out << ' ' << k.time << ':' << k.value << ':' << k.inTangent << ':' << k.outTangent;
    }
};

// Turns a plan into text that is equal for equal plans, so a test can compare two plans as
// strings. Objects, components and fields are written in the order the plan stores them, which
// means that a difference in order alone also makes the texts differ.
std::string Describe(const host::ObjectTemplate& plan) {
    std::ostringstream out;
    // Nine significant digits tell any two floats apart. With the default six, 0.1f and the next
    // float above it would both print as 0.1; with nine they are 0.100000001 and 0.100000009.
    out.precision(9);  // every float bit that matters
    const Describer describe{out};
    for (const host::ObjectTemplate::ObjectPlan& o : plan.Objects()) {
        out << o.name << " parent=" << o.parent << " active=" << o.active << " layer=" << o.layer << ' ';
        describe(o.position);
        // Repacked as w, x, y, z so that the printed order does not depend on how glm indexes a
        // quaternion. No rotation prints as (1,0,0,0).
        describe(glm::vec4(o.rotation.w, o.rotation.x, o.rotation.y, o.rotation.z));
        describe(o.scale);
        for (const host::ObjectTemplate::ComponentPlan& c : o.components) {
            out << " {" << c.type->name << (c.enabled ? "" : " off");
            for (const host::ObjectTemplate::FieldSetting& f : c.fields) {
                // A setting stores only an index into its component type's field list, so the name
                // has to be looked up there.
                out << ' ' << c.type->fields[f.field].name << '=';
                std::visit(describe, f.value.value);
            }
            out << '}';
        }
        out << '\n';
    }
    return out.str();
}

// A fresh assets folder of the given files.
class InstanceFiles {
public:
    // Writes the given files, keyed by path relative to the root, under a directory named from the
    // process id and a counter. Test processes running side by side therefore use separate
    // folders, and so do several objects in one process.
    explicit InstanceFiles(const std::map<std::string, std::string>& files)
        : root_(fs::temp_directory_path() / ("smooch-instance-" + std::to_string(::getpid()) + "-" + std::to_string(next_++))) {
        // Clears what an earlier run with the same process id may have left, so the folder holds
        // only the given files.
        fs::remove_all(root_);
        for (const auto& [path, text] : files) {
            // Keys such as "templates/lamp.json" name a subfolder, which must exist before the
            // stream can create the file.
            fs::create_directories((root_ / path).parent_path());
            // The unnamed stream is destroyed at the end of the statement, which flushes and
            // closes the file before anything loads it.
            std::ofstream(root_ / path) << text;
        }
    }
    ~InstanceFiles() {
        // With an error code, a failed removal is ignored instead of throwing filesystem_error out
        // of the destructor, which would end the process.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string Root() const { return root_.string(); }

private:
    static inline int next_ = 0;
    fs::path root_;
};

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterInstanceTypes();
        host::SetLogQuiet(true);
    }
};

// A box of two objects that refer to each other and to the box; the box instances a lamp
// template, so ids nest two deep.
const std::map<std::string, std::string> kTemplates = {
    {"templates/lamp.json", R"({"objects": [{"name": "Lamp", "children": [
        {"name": "Bulb", "id": "bulb", "components": [{"type": "InstanceProbe", "label": "bulb",
         "onPing": [{"target": {"ref": "bulb", "component": "InstanceProbe"}, "op": "Ping"}]}]}]}]})"},
    {"templates/box.json", R"({"objects": [{"name": "Box", "position": [1, 2, 3], "components": [
          {"type": "InstanceMarker"},
          {"type": "InstanceProbe", "count": 1, "label": "box", "friend": {"ref": "left"}, "tags": ["a"], "weights": [1],
           "onPing": [{"target": {"ref": "right", "component": "InstanceProbe"}, "op": "Ping"}]}],
        "children": [
          {"name": "Left", "id": "left", "components": [{"type": "InstanceProbe", "partner": {"ref": "right"}}]},
          {"name": "Right", "id": "right", "active": false, "components": [{"type": "InstanceProbe", "friend": null}],
           "children": [{"name": "Tip"}]},
          {"instance": "templates/lamp.json", "id": "lamp", "position": [0, 1, 0]}]}]})"},
    {"templates/pair.json", R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "components": [{"type": "InstanceProbe", "friend": {"ref": "a"}}]}]})"},
};

// The box typed out, its ids spelt with '-' where the instance's have '/'.
const char* const kBoxWrittenOut = R"({"name": "Box", "id": "b", "position": [1, 2, 3], "components": [
          {"type": "InstanceMarker"},
          {"type": "InstanceProbe", "count": 1, "label": "box", "friend": {"ref": "b-left"}, "tags": ["a"], "weights": [1],
           "onPing": [{"target": {"ref": "b-right", "component": "InstanceProbe"}, "op": "Ping"}]}],
        "children": [
          {"name": "Left", "id": "b-left", "components": [{"type": "InstanceProbe", "partner": {"ref": "b-right"}}]},
          {"name": "Right", "id": "b-right", "active": false, "components": [{"type": "InstanceProbe", "friend": null}],
           "children": [{"name": "Tip"}]},
          {"name": "Lamp", "id": "b-lamp", "position": [0, 1, 0], "children": [
            {"name": "Bulb", "id": "b-lamp-bulb", "components": [{"type": "InstanceProbe", "label": "bulb",
             "onPing": [{"target": {"ref": "b-lamp-bulb", "component": "InstanceProbe"}, "op": "Ping"}]}]}]}]})";

// Pairs an instance entry with the text edits that turn kBoxWrittenOut into the same objects. A
// new case has to state both sides by hand, because the test compares nothing but the two loaded
// plans.
struct SameCase {
    const char* what;
    const char* instance;  // the scene's entry
    // Pairs of old and new text, applied in order, each to the result of the one before.
    std::vector<std::pair<std::string, std::string>> edits;  // what the entry changes in the box typed out
    std::string after = "";  // objects typed out after the box
};

// Writes two scenes for each case, one with the instance and one with its objects typed out, loads
// both through the same database and compares their descriptions. The Stage object comes first in
// both, so its references point forward to objects that the file has not listed yet.
TEST_F(InstanceTest, InstancesLoadAsTheirObjectsWrittenOut) {
    // A scene object first, referring into the instance two levels deep.
    const auto scene = [](const std::string& sep, const std::string& box) {
        // The separator builds the ids that Stage refers to: "/" gives b/right and b/lamp/bulb,
        // and "-" gives b-right and b-lamp-bulb. An id nested two deep thus carries the id of each
        // instance around it.
        return R"({"name": "S", "objects": [{"name": "Stage", "id": "stage", "components": [{"type": "InstanceProbe",
                   "friend": {"ref": "b)" + sep + R"(right"}, "partner": {"ref": "b)" + sep + "lamp" + sep + R"(bulb"}}]}, )" +
               box + "]}";
    };
    // Override paths use object names, while references use ids: "Lamp/Bulb" and "b/lamp/bulb" are
    // the same object. "." is the template's single root; with several roots a path begins at the
    // root's name, as "B" does. Added children go after the existing ones, and their ids belong to
    // the scene without a prefix, so "extra" is referred to as just that.
    const SameCase cases[] = {
        {"plain", R"({"instance": "templates/box.json", "id": "b"})", {}},
        {"root settings and name",
         R"({"instance": "templates/box.json", "id": "b", "name": "Crate", "active": false, "layer": 3, "position": [0, 0, 9], "scale": [2, 2, 2]})",
         {{R"("name": "Box", "id": "b", "position": [1, 2, 3])",
           R"("name": "Crate", "id": "b", "active": false, "layer": 3, "position": [0, 0, 9], "scale": [2, 2, 2])"}}},
        {"object settings, fields in place and new, enabling, an added component, refs both ways",
         R"({"instance": "templates/box.json", "id": "b", "overrides": {
              ".": {"components": {"InstanceProbe": {"label": "mine", "count": 5, "friend": {"ref": "stage"}}, "InstanceMarker": {"enabled": false}}},
              "Left": {"components": {"InstanceProbe": {"label": "new"}}, "addComponents": [{"type": "InstanceMarker", "enabled": false}]},
              "Right": {"active": true, "position": [4, 0, 0]},
              "Right/Tip": {"layer": 7},
              "Lamp/Bulb": {"components": {"InstanceProbe": {"friend": {"ref": "b/left"}, "onPing": []}}}}})",
         {{R"({"type": "InstanceMarker"})", R"({"type": "InstanceMarker", "enabled": false})"},
          {R"("count": 1, "label": "box", "friend": {"ref": "b-left"})", R"("count": 5, "label": "mine", "friend": {"ref": "stage"})"},
          {R"("partner": {"ref": "b-right"}}]})",
           R"("partner": {"ref": "b-right"}, "label": "new"}, {"type": "InstanceMarker", "enabled": false}]})"},
          {R"("id": "b-right", "active": false)", R"("id": "b-right", "position": [4, 0, 0])"},
          {R"({"name": "Tip"})", R"({"name": "Tip", "layer": 7})"},
          {R"("label": "bulb",
             "onPing": [{"target": {"ref": "b-lamp-bulb", "component": "InstanceProbe"}, "op": "Ping"}])",
           R"("label": "bulb", "onPing": [], "friend": {"ref": "b-left"})"}}},
        {"children added in place, one an instance, referred to from outside",
         R"({"instance": "templates/box.json", "id": "b", "overrides": {
              "Right": {"addChildren": [{"name": "Extra", "id": "extra", "components": [{"type": "InstanceProbe", "friend": {"ref": "b/left"}}]},
                                        {"instance": "templates/lamp.json", "id": "lamp2"}]},
              ".": {"addChildren": [{"name": "Last", "components": [{"type": "InstanceProbe", "friend": {"ref": "extra"}}]}]}}})",
         {{R"("children": [{"name": "Tip"}])",
           R"("children": [{"name": "Tip"},
               {"name": "Extra", "id": "extra", "components": [{"type": "InstanceProbe", "friend": {"ref": "b-left"}}]},
               {"name": "Lamp", "children": [{"name": "Bulb", "id": "lamp2-bulb", "components": [{"type": "InstanceProbe", "label": "bulb",
                 "onPing": [{"target": {"ref": "lamp2-bulb", "component": "InstanceProbe"}, "op": "Ping"}]}]}]}])"},
          {R"("op": "Ping"}]}]}]}]})", R"("op": "Ping"}]}]}]},
               {"name": "Last", "components": [{"type": "InstanceProbe", "friend": {"ref": "extra"}}]}]})"}}},
        {"several roots, paths from their names",
         R"({"instance": "templates/box.json", "id": "b"},
            {"instance": "templates/pair.json", "id": "p", "overrides": {"B": {"layer": 2, "addChildren": [{"name": "C"}]}}},
            {"name": "D", "components": [{"type": "InstanceProbe", "friend": {"ref": "p/a"}}]})",
         {},
         R"(, {"name": "A", "id": "p-a"}, {"name": "B", "layer": 2, "components": [{"type": "InstanceProbe", "friend": {"ref": "p-a"}}],
              "children": [{"name": "C"}]},
            {"name": "D", "components": [{"type": "InstanceProbe", "friend": {"ref": "p-a"}}]})"},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string written = kBoxWrittenOut;
        for (const auto& [from, to] : c.edits) {
            // Searching from the end matters in the case that adds children. Its first edit puts a
            // second copy of the closing text inside Right, after lamp2, so a search from the
            // front would change Right and not the end of the box.
            const size_t at = written.rfind(from);  // the last one: "Last" ends the box
            // Catches an edit whose old text is no longer in the box, for instance after
            // kBoxWrittenOut has been reworded, and prints that text. Without the check, replace
            // would throw on the position npos.
            ASSERT_NE(at, std::string::npos) << from;
            written.replace(at, from.size(), to);
        }
        std::map<std::string, std::string> files = kTemplates;
        files["scenes/instanced.json"] = scene("/", c.instance);
        files["scenes/written.json"] = scene("-", written + c.after);
        const InstanceFiles folder(files);
        // Built on this case's own folder and declared after it, so the database is destroyed
        // first and the files are there for as long as it lives.
        host::AssetDatabase db(folder.Root());
        std::string error;
        const auto instanced = db.LoadScene("scenes/instanced.json", error);
        // Stops here on failure, because the comparison below dereferences both results.
        ASSERT_TRUE(instanced) << error;
        const auto writtenOut = db.LoadScene("scenes/written.json", error);
        ASSERT_TRUE(writtenOut) << error;
        // Comparing text rather than structures lets a failure show the lines, and so the objects,
        // that differ.
        EXPECT_EQ(Describe(*instanced->objects), Describe(*writtenOut->objects));
    }
}

// One faulty entry with the place and the message its error must give. The entry is a std::string
// because one of them is built in a loop.
struct BadCase {
    const char* what;
    std::string entry;    // the scene's second object
    // Follows JSON Pointer, where a slash inside a key is written ~1: the override key "Right/Top"
    // appears as Right~1Top. Inside nested objects the place also carries their names, as in
    // /objects/1 "D"/children/0.
    const char* pointer;  // where the fault is, in the scene
    const char* message;  // what the error says
};

TEST_F(InstanceTest, BadInstancesFailWithTheFileAndThePlace) {
    std::map<std::string, std::string> files = kTemplates;
    // A template that instances itself, followed by two that instance each other. Loading must
    // detect the cycle and list its files in order, ending with the one it began with.
    files["templates/self.json"] = R"({"objects": [{"instance": "templates/self.json", "id": "me"}]})";
    files["templates/ping.json"] = R"({"objects": [{"instance": "templates/pong.json", "id": "pong"}]})";
    files["templates/pong.json"] = R"({"objects": [{"instance": "templates/ping.json", "id": "ping"}]})";
    files["templates/twins.json"] = R"({"objects": [{"name": "Root", "children": [{"name": "Twin"}, {"name": "Twin"}]}]})";
    // The misspelt field puts the fault inside the template. The error must then give two places:
    // the scene's instance entry first, then the spot in the template.
    files["templates/broken.json"] = R"({"objects": [{"name": "Root", "components": [{"type": "InstanceProbe", "cuont": 1}]}]})";
    // A chain of files each one object deeper, and a fan of ten copies per file.
    for (int i = 0; i < 40; ++i) {
        // Files chain0 to chain39 each instance the next and chain40 ends the row, so 41 files
        // nest, over the limit of 32. They add only about one object level each, which stays well
        // below the separate limit of 100 levels.
        const std::string next = "templates/chain" + std::to_string(i + 1) + ".json";
        files["templates/chain" + std::to_string(i) + ".json"] =
            R"({"objects": [{"name": "Link", "children": [{"instance": ")" + next + R"(", "id": "next"}]}]})";
        // Files fan0 to fan4 each hold ten instances of the next file, and fan5 holds ten leaves.
        // That makes 11 objects for fan5, 111 for fan4, 1111 for fan3, 11111 for fan2 and 111111
        // for fan1, so the limit of 20000 is passed while only six files are nested.
        std::string fan = R"({"objects": [{"name": "Fan", "children": [)";
        for (int j = 0; j < 10; ++j)
            fan += (j ? ", " : "") + (i < 5 ? R"({"instance": "templates/fan)" + std::to_string(i + 1) + R"(.json", "id": "f)" + std::to_string(j) + R"("})"
                                            : std::string(R"({"name": "Leaf"})"));
        files["templates/fan" + std::to_string(i) + ".json"] = fan + "]}]}";
    }
    files["templates/chain40.json"] = R"({"objects": [{"name": "End"}]})";
    // Builds 100 nested objects, the first one here and 99 in the loop, with an instance inside
    // the innermost. The instance's root would be on level 101, so the entry alone keeps to the
    // limit and the instance breaks it.
    std::string deep = R"({"name": "D")";
    for (int i = 0; i < 99; ++i) deep += R"(, "children": [{"name": "D")";
    deep += R"(, "children": [{"instance": "templates/twins.json", "id": "t"}])";
    // Closes one object and its children array per round, matching the 99 opened above; the last
    // brace closes the outermost object.
    for (int i = 0; i < 99; ++i) deep += "}]";
    deep += "}";

    // References in an override are looked up in the scene, not in the template, so "left" fails
    // and the message offers "x/left". Table lengths are checked after the override is merged: the
    // box has one tag and one weight, and replacing only tags with two entries leaves 2 against 1.
    const BadCase cases[] = {
        {"missing file", R"({"instance": "templates/none.json", "id": "x"})", "/objects/1/instance", "templates/none.json: file not found"},
        {"fault inside the template", R"({"instance": "templates/broken.json", "id": "x"})", "/objects/1/instance",
         "templates/broken.json: /objects/0 \"Root\"/components/0/cuont: unknown field \"cuont\" on InstanceProbe (did you mean \"count\"?)"},
        {"no id", R"({"instance": "templates/box.json"})", "/objects/1", "missing \"id\""},
        {"id with a slash", R"({"instance": "templates/box.json", "id": "a/b"})", "/objects/1/id", "has a '/'"},
        {"id taken", R"({"instance": "templates/box.json", "id": "stage"})", "/objects/1/id", "duplicate id \"stage\""},
        {"unknown key", R"({"instance": "templates/box.json", "id": "x", "components": []})", "/objects/1/components", "unknown key"},
        {"a root setting with two roots", R"({"instance": "templates/pair.json", "id": "x", "position": [0, 0, 0]})",
         "/objects/1/position", "pair.json has 2 root objects, so no one root to set \"position\" on"},
        {"unknown path", R"({"instance": "templates/box.json", "id": "x", "overrides": {"Right/Top": {"active": true}}})",
         "/objects/1/overrides/Right~1Top", "no object \"Top\" under \"Right\" (did you mean \"Tip\"?)"},
        {"ambiguous path", R"({"instance": "templates/twins.json", "id": "x", "overrides": {"Twin": {"active": false}}})",
         "/objects/1/overrides/Twin", "two objects named \"Twin\""},
        {"unknown override key", R"({"instance": "templates/box.json", "id": "x", "overrides": {"Left": {"children": []}}})",
         "/objects/1/overrides/Left/children", "unknown key"},
        {"added component's field", R"({"instance": "templates/box.json", "id": "x", "overrides": {"Left": {"addComponents": [{"type": "InstanceProbe", "cuont": 1}]}}})",
         "/objects/1/overrides/Left/addComponents/0/cuont", "unknown field \"cuont\" on InstanceProbe"},
        {"missing component", R"({"instance": "templates/box.json", "id": "x", "overrides": {"Left": {"components": {"InstanceMarker": {}}}}})",
         "/objects/1/overrides/Left/components/InstanceMarker", "\"Left\" has no InstanceMarker component"},
        {"unknown field", R"({"instance": "templates/box.json", "id": "x", "overrides": {".": {"components": {"InstanceProbe": {"lable": "y"}}}}})",
         "/objects/1/overrides/./components/InstanceProbe/lable", "unknown field \"lable\" on InstanceProbe (did you mean \"label\"?)"},
        {"bad value", R"({"instance": "templates/box.json", "id": "x", "overrides": {".": {"components": {"InstanceProbe": {"count": "many"}}}}})",
         "/objects/1/overrides/./components/InstanceProbe/count", "expected integer, got \"many\""},
        {"ref to a template's own id", R"({"instance": "templates/box.json", "id": "x", "overrides": {".": {"components": {"InstanceProbe": {"friend": {"ref": "left"}}}}}})",
         "/objects/1/overrides/./components/InstanceProbe/friend/ref",
         "no object with id \"left\" in this file (an instance's objects have prefixed ids: \"x/left\")"},
        {"one column of a table", R"({"instance": "templates/box.json", "id": "x", "overrides": {".": {"components": {"InstanceProbe": {"tags": ["a", "b"]}}}}})",
         "/objects/1/overrides/./components/InstanceProbe", "1 entries in \"weights\" where \"tags\" has 2"},
        {"instance of itself", R"({"instance": "templates/self.json", "id": "x"})", "/objects/1/instance",
         "reference cycle templates/self.json -> templates/self.json"},
        {"cycle of two", R"({"instance": "templates/ping.json", "id": "x"})", "/objects/1/instance",
         "reference cycle templates/ping.json -> templates/pong.json -> templates/ping.json"},
        {"files nested too deep", R"({"instance": "templates/chain0.json", "id": "x"})", "/objects/1/instance", "more than 32 deep"},
        {"objects nested too deep", deep, "/objects/1 \"D\"/children/0 \"D\"/children/0", "nested deeper than 100 levels with this instance"},
        {"too many objects", R"({"instance": "templates/fan0.json", "id": "x"})", "/objects/1/instance", "more than 20000 objects"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Stage comes first, so the faulty entry is always /objects/1, the index the expected
        // places start with. Stage also supplies the id that the case "id taken" collides with.
        files["scenes/bad.json"] = R"({"name": "S", "objects": [{"name": "Stage", "id": "stage"}, )" + c.entry + "]}";
        const InstanceFiles folder(files);
        host::AssetDatabase db(folder.Root());
        std::string error;
        EXPECT_FALSE(db.LoadScene("scenes/bad.json", error));
        // Only the start is compared, so a place such as /objects/1 would also accept a longer one
        // beneath it. The message is searched for separately on the next line.
        EXPECT_EQ(error.rfind(folder.Root() + "/scenes/bad.json: " + c.pointer, 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The error must stay on one line, even where it carries a template's own error inside it.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
