// Loading scenes, templates, resources and data assets: every field kind, references into each
// new copy, one bad file per kind of fault, and the offline folder check.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/AssetCheck.h"
#include "host/AssetDatabase.h"
#include "host/DesignerEvent.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/ObjectTemplate.h"
#include "host/Refs.h"
#include "host/Trace.h"
#include "host/services/Localization.h"

namespace {

// Bold takes 6, the value after Shy = 5, so the values 0, 5 and 6 differ from the positions 0, 1
// and 2. A loader that mixed up value and position would fail the mood checks below.
enum class Mood { Calm, Shy = 5, Bold };

}  // namespace

template <>
struct host::EnumTraits<Mood> {
    static const host::EnumInfo& Info() {
        // These pairs are written out by hand and must follow the enum: a changed or added
        // enumerator needs the same change here. The table is built on the first call and shared
        // after that.
        static const host::EnumInfo info{"Mood", {{"Calm", 0}, {"Shy", 5}, {"Bold", 6}}};
        return info;
    }
};

namespace {

// An asset that can point to another asset of its own type and to a template, so a chain of files
// can cross both kinds and even come back to its start.
class LoaderSettings : public host::DataAsset {
public:
    float volume = 0.5f;
    std::shared_ptr<LoaderSettings> next;
    host::TemplateRef prefab;
    int loadedCalls = 0;
    std::string pathAtLoad;
    // Counts the hook calls and copies the path as it stands during the hook. A test can then tell
    // that the asset was loaded once and that its path was already set when the hook ran.
    bool OnLoaded(const host::AssetDatabase&, std::string&) override {
        ++loadedCalls;
        pathAtLoad = AssetPath();
        return true;
    }
};

// A second asset type, there so that a file can offer a LoaderSettings field an asset of the wrong
// class.
class LoaderOther : public host::DataAsset {
public:
    int n = 0;
};

// An empty component. Placed ahead of a LoaderProbe on the same object, it shows that a typed
// reference is matched by type and not by taking the first component.
class LoaderMarker : public host::Component {};

// One field for each kind the loader can fill, plus three operations for events and providers to
// call. The defaults matter too: the partner object leaves several fields out and is checked
// against them.
class LoaderProbe : public host::Component {
public:
    bool flag = false;
    int count = 7;
    float speed = 1.0f;
    std::string label = "default";
    host::Vec2 size{0.0f};
    host::Vec3 offset{0.0f};
    host::Vec4 rect{0.0f};
    host::Color tint;
    Mood mood = Mood::Calm;
    host::ObjectRef friendObject;
    host::Ref<LoaderProbe> partner;
    host::Ref<LoaderMarker> marker;
    std::shared_ptr<LoaderSettings> settings;
    host::TemplateRef spawn;
    host::DesignerEvent onPing;
    std::shared_ptr<const host::OperationRef> duration;
    std::vector<host::ObjectRef> crowd;
    std::vector<std::string> tags;
    std::vector<float> weights;  // one per tag

    // This and the next two members are not registered, so no file can set them; they change only
    // through the methods below.
    int pings = 0;
    // -1 lies outside the registered range 0..100, so it cannot be mistaken for a loaded count. It
    // means OnCreate has not run.
    int countAtCreate = -1;
    bool partnerAtCreate = false;

    void Ping() { ++pings; }
    void SetCount(int c) { count = c; }
    // Computed from speed at each call, so a caller sees changes made after loading: speed 4 gives
    // 8.
    float Duration() const { return speed * 2.0f; }

protected:
    // Takes a snapshot of two loaded fields. If the loader created components before filling them,
    // the snapshot would hold count 7 and no partner.
    void OnCreate() override {
        countAtCreate = count;
        partnerAtCreate = static_cast<bool>(partner);
    }
};

// The registry is global and SetUp runs before each test, so the work sits in the initialiser of a
// static local, which runs once per process.
void RegisterLoaderTypes() {
    static const bool once = [] {
        auto& registry = host::TypeRegistry::Global();
        registry.Add<LoaderSettings>("LoaderSettings")
            .Field("volume", &LoaderSettings::volume)
            .Field("next", &LoaderSettings::next)
            .Field("prefab", &LoaderSettings::prefab);
        registry.Add<LoaderOther>("LoaderOther").Field("n", &LoaderOther::n);
        registry.Add<LoaderMarker>("LoaderMarker");
        // The strings are the keys used in files; "friend" maps to friendObject because friend is
        // a C++ keyword. Range applies to the field just before it, count. Table ties tags and
        // weights together: two tags with one weight is an error, and so is a table of one row. A
        // probe that gives neither list still loads, as those in the chain test do.
        registry.Add<LoaderProbe>("LoaderProbe")
            .Field("flag", &LoaderProbe::flag)
            .Field("count", &LoaderProbe::count)
            .Range(0, 100)
            .Field("speed", &LoaderProbe::speed)
            .Field("label", &LoaderProbe::label)
            .Field("size", &LoaderProbe::size)
            .Field("offset", &LoaderProbe::offset)
            .Field("rect", &LoaderProbe::rect)
            .Field("tint", &LoaderProbe::tint)
            .Field("mood", &LoaderProbe::mood)
            .Field("friend", &LoaderProbe::friendObject)
            .Field("partner", &LoaderProbe::partner)
            .Field("marker", &LoaderProbe::marker)
            .Field("settings", &LoaderProbe::settings)
            .Field("spawn", &LoaderProbe::spawn)
            .Field("onPing", &LoaderProbe::onPing)
            .Field("duration", &LoaderProbe::duration)
            .Field("crowd", &LoaderProbe::crowd)
            .Field("tags", &LoaderProbe::tags)
            .Field("weights", &LoaderProbe::weights)
            .Table({"tags", "weights"}, 2)
            .Op("Ping", &LoaderProbe::Ping)
            .Op("SetCount", &LoaderProbe::SetCount)
            .Op("Duration", &LoaderProbe::Duration);
        return true;
    }();
    (void)once;
}

// Returns the folder without a closing slash. The expected error texts append "/" and the relative
// path themselves, so a slash here would break the exact comparisons.
std::string DataRoot(const char* folder) { return std::string(SMOOCH_TEST_DATA_DIR) + "/loader/" + folder; }

host::EngineConfig Config(const std::string& assetsRoot) {
    host::EngineConfig config;
    config.assetsRoot = assetsRoot;
    return config;
}

// Types must be registered before a file that names them is read, so every loading test derives
// from this fixture.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLoaderTypes();
        host::SetLogQuiet(true);
    }
};

// Plain pointers into one instantiated copy. They own nothing and are good only while the engine
// keeps those objects.
struct Copy {
    host::GameObject* root;
    host::GameObject* partner;
    host::GameObject* spot;
    LoaderProbe* probe;
    LoaderProbe* partnerProbe;
    LoaderMarker* partnerMarker;
};

// Needs a root with a child named Partner, which is dereferenced at once. The other lookups are
// stored as found, so a missing part shows up where a test uses it.
Copy Inspect(host::GameObject* root) {
    Copy c{root, root->FindChild("Partner"), root->FindChild("Spot"), root->GetComponent<LoaderProbe>(),
           nullptr, nullptr};
    c.partnerProbe = c.partner->GetComponent<LoaderProbe>();
    c.partnerMarker = c.partner->GetComponent<LoaderMarker>();
    return c;
}

TEST_F(LoaderTest, TemplateSetsEveryFieldKindAndEachCopyRefersToItself) {
    host::Engine engine(Config(DataRoot("good")));
    std::string error;
    auto couple = engine.Assets().LoadTemplate("templates/couple.json", error);
    ASSERT_TRUE(couple) << error;
    // The "./" step is dropped before the cache lookup, so both spellings yield the same shared
    // pointer instead of a second template.
    EXPECT_EQ(engine.Assets().LoadTemplate("templates/./couple.json", error), couple);  // cached by path

    host::GameObject* holder = engine.CreateObject("Holder");
    // Two copies of one template, one at the top level and one below a holder. With a single copy,
    // a reference that wrongly led into the template or another copy could go unnoticed.
    const Copy one = Inspect(engine.Instantiate(*couple));
    const Copy two = Inspect(engine.Instantiate(*couple, holder));
    EXPECT_EQ(one.root->Parent(), nullptr);
    EXPECT_EQ(two.root->Parent(), holder);

    for (const Copy* c : {&one, &two}) {
        const LoaderProbe& p = *c->probe;
        EXPECT_TRUE(p.flag);
        EXPECT_EQ(p.count, 3);
        EXPECT_EQ(p.speed, 2.0f);
        EXPECT_EQ(p.label, "kiss");
        EXPECT_EQ(p.size, host::Vec2(1, 2));
        EXPECT_EQ(p.offset, host::Vec3(1, 2, 3));
        EXPECT_EQ(p.rect, host::Vec4(0, 0, 4, 3));
        // 128/255 is about 0.502, so a channel rounded to 0.5 would fail here.
        EXPECT_EQ(p.tint, (host::Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
        EXPECT_EQ(p.mood, Mood::Shy);
        EXPECT_EQ(p.tags, (std::vector<std::string>{"x", "y"}));
        ASSERT_TRUE(p.spawn);
        EXPECT_EQ(p.spawn->Path(), "templates/heart.json");

        // References land in this copy, the partner probe rather than the marker before it.
        EXPECT_EQ(p.friendObject.Id(), c->partner->Id());
        EXPECT_EQ(p.partner.Get(), c->partnerProbe);
        EXPECT_EQ(p.marker.Get(), c->partnerMarker);
        // The two probes refer to each other, so whichever is filled first points to one that is
        // filled later. References can therefore be resolved only once both components exist.
        EXPECT_EQ(c->partnerProbe->partner.Get(), c->probe);
        ASSERT_EQ(p.crowd.size(), 3u);
        EXPECT_EQ(p.crowd[0].Id(), c->root->Id());
        // An empty entry keeps its slot: the list has three elements and the partner stays at
        // index 2.
        EXPECT_FALSE(p.crowd[1].Id());
        EXPECT_EQ(p.crowd[2].Id(), c->partner->Id());
        ASSERT_TRUE(p.duration);
        // The provider is bound to the component, not to the object that carries it, hence the
        // probe's id here.
        EXPECT_EQ(p.duration->Target(), c->partnerProbe->Id());

        // Fields were all set before the creation hooks ran.
        EXPECT_EQ(p.countAtCreate, 3);
        EXPECT_TRUE(p.partnerAtCreate);

        // Unset fields keep the class's defaults; an enum may be given by value.
        const LoaderProbe& q = *c->partnerProbe;
        EXPECT_EQ(q.count, 7);
        EXPECT_EQ(q.label, "default");
        EXPECT_EQ(q.mood, Mood::Bold);
        EXPECT_EQ(q.tint, (host::Color{0.25f, 0.5f, 1.0f, 1.0f}));
        EXPECT_FALSE(q.settings);
    }

    // One shared data asset, loaded once, with its own references resolved.
    ASSERT_TRUE(one.probe->settings);
    // Compares pointers, not contents: both copies must hold the very same asset.
    EXPECT_EQ(one.probe->settings, two.probe->settings);
    const LoaderSettings& s = *one.probe->settings;
    EXPECT_EQ(s.volume, 0.8f);
    EXPECT_EQ(s.loadedCalls, 1);
    EXPECT_EQ(s.pathAtLoad, "data/settings.json");
    ASSERT_TRUE(s.next);
    EXPECT_EQ(s.next->volume, 0.1f);
    // The asset's template and the probe's template were reached by different routes, yet the
    // cache gives one shared pointer for both.
    EXPECT_EQ(s.prefab, one.probe->spawn);

    // The event and the duration provider reach the second copy only.
    two.probe->onPing.Invoke();
    // A single Invoke ran all the event's calls: Ping raised pings to 1, SetCount changed count
    // from 7 to 42, and Spot was switched off.
    EXPECT_EQ(two.partnerProbe->pings, 1);
    EXPECT_EQ(two.partnerProbe->count, 42);
    EXPECT_FALSE(two.spot->ActiveSelf());
    EXPECT_EQ(one.partnerProbe->pings, 0);
    EXPECT_EQ(one.partnerProbe->count, 7);
    EXPECT_TRUE(one.spot->ActiveSelf());
    // Changed after loading on purpose. The provider has to call the live component, so 4 times 2
    // gives 8; a value kept from load time would not follow.
    two.partnerProbe->speed = 4.0f;
    const host::OpValue result = two.probe->duration->Call();
    // Checked first because std::get throws when the variant holds another type.
    ASSERT_TRUE(std::holds_alternative<float>(result));
    EXPECT_EQ(std::get<float>(result), 8.0f);
}

TEST_F(LoaderTest, SceneLoadsObjectsTransformsAndFlags) {
    host::Engine engine(Config(DataRoot("good")));
    std::string error;
    // The argument is an index into the build list. The active scene's name then comes back as
    // "Demo", not as a file path.
    ASSERT_TRUE(engine.LoadSceneNow(0, error)) << error;
    EXPECT_EQ(engine.ActiveSceneName(), "Demo");
    ASSERT_EQ(engine.RootObjects().size(), 2u);

    host::GameObject* camera = engine.Find(engine.RootObjects()[0]);
    EXPECT_EQ(camera->Name(), "Camera");
    EXPECT_EQ(camera->LocalPosition(), host::Vec3(0, 1.5f, -4));
    EXPECT_NEAR(camera->LocalEulerAngles().x, 10.0f, 1e-3f);
    EXPECT_EQ(camera->Layer(), 3);

    host::GameObject* stage = engine.Find(engine.RootObjects()[1]);
    EXPECT_EQ(stage->LocalScale(), host::Vec3(2, 2, 2));
    auto* probe = stage->GetComponent<LoaderProbe>();
    ASSERT_TRUE(probe);
    // The object refers to itself by id, which works like a reference to any other object in the
    // file.
    EXPECT_EQ(probe->friendObject.Get(), stage);
    host::GameObject* spot = stage->FindChild("Spot");
    ASSERT_TRUE(spot);
    EXPECT_FALSE(spot->ActiveSelf());
    // The object's active flag and the component's enabled flag are separate settings, and the
    // file turns off both.
    EXPECT_FALSE(spot->GetComponent<LoaderMarker>()->Enabled());

    // A template reached through a scene field instantiates like any other.
    ASSERT_TRUE(probe->spawn);
    host::GameObject* couple = engine.Instantiate(*probe->spawn);
    ASSERT_TRUE(couple);
    EXPECT_EQ(couple->Name(), "Couple");
    // The scene and the template name the same settings asset. Equal pointers show that they share
    // one cache within the engine.
    EXPECT_EQ(couple->GetComponent<LoaderProbe>()->settings, probe->settings);
}

TEST_F(LoaderTest, ResourcesLoadByNameAndUnsafeNamesOrPathsAreRefused) {
    host::Engine engine(Config(DataRoot("good")));
    auto heart = engine.LoadResource("Loader Heart");
    ASSERT_TRUE(heart);
    EXPECT_EQ(engine.Instantiate(*heart)->Name(), "Big Heart");

    host::AssetDatabase& db = engine.Assets();
    std::string error;
    // One name for each refused form: a step to the parent, a slash, a backslash, an embedded NUL
    // and an empty name. The explicit length 3 is needed, since a string built from the bare
    // literal would end at the NUL and become the plain name "a".
    const std::string names[] = {"../data/quiet", "templates/heart", "a\\b", std::string("a\0b", 3), ""};
    for (const std::string& name : names) {
        EXPECT_FALSE(db.LoadResource(name, error)) << name;
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
    }
    // The first and third paths climb out and come back into the good folder, and are refused all
    // the same: leaving on the way is enough. The second is absolute.
    for (const char* path : {"../good/templates/heart.json", "/etc/hostname", "templates/../../good/data/quiet.json"}) {
        EXPECT_FALSE(db.LoadTemplate(path, error)) << path;
        // The path is quoted as it was given, not resolved, so the absolute one appears after the
        // root with two slashes in a row.
        EXPECT_EQ(error, db.Root() + "/" + path + ": leaves the assets folder");
    }
}

// All three are matched as parts of the message. An empty pointer matches any text, so those cases
// make no claim about the place.
struct BadCase {
    const char* file;     // scene below the bad folder
    const char* pointer;  // where the fault is
    const char* message;  // what the error says about it
};

TEST_F(LoaderTest, BadFilesFailWithFileAndPointerAndCreateNothing) {
    // Each file holds one fault. The place is a JSON pointer with object names in quotes after
    // their index. A syntax error gives line and column instead, and the rows for nesting depth,
    // duplicate key and long string give a pointer without names. The cycle message lists the
    // whole loop, ending with the file it started from.
    const BadCase cases[] = {
        {"scenes/syntax.json", "line 3, column 17", "syntax error"},
        {"scenes/top_array.json", "", "expected an object at the top, got an empty array"},
        {"scenes/unknown_type.json", "/objects/0 \"A\"/components/0/type", "unknown component type \"Nope\""},
        {"scenes/unknown_field.json", "/objects/0 \"A\"/components/0/cuont", "unknown field \"cuont\" on LoaderProbe (did you mean \"count\"?)"},
        {"scenes/fraction.json", "/objects/0 \"A\"/components/0/count", "expected integer, got 2.5"},
        {"scenes/missing_name.json", "/objects/0", "missing \"name\""},
        {"scenes/duplicate_id.json", "/objects/1 \"B\"/id", "duplicate id \"x\""},
        {"scenes/dangling_ref.json", "/objects/0 \"A\"/components/0/friend/ref", "no object with id \"ghost\""},
        {"scenes/no_component.json", "/objects/0 \"A\"/components/0/partner", "object \"m\" has no LoaderProbe component"},
        {"scenes/wrong_asset.json", "/objects/0 \"A\"/components/0/settings", "other.json is a LoaderOther, not a LoaderSettings"},
        {"scenes/unknown_op.json", "/objects/0 \"A\"/components/0/onPing/0/op", "LoaderProbe has no operation \"Pong\""},
        {"scenes/bad_arg.json", "/objects/0 \"A\"/components/0/onPing/0/arg", "expected integer, got \"x\""},
        {"scenes/missing_file.json", "/objects/0 \"A\"/components/0/settings", "data/missing.json: file not found"},
        {"scenes/outside.json", "/objects/0 \"A\"/components/0/spawn", "../outside.json: leaves the assets folder"},
        {"scenes/symlink.json", "/objects/0 \"A\"/components/0/settings", "data/escape.json: leaves the assets folder"},
        {"scenes/cycle.json", "/objects/0 \"A\"/components/0/settings",
         "reference cycle data/cycle_a.json -> data/cycle_b.json -> templates/cycle.json -> data/cycle_a.json"},
        {"scenes/layer.json", "/objects/0 \"A\"/layer", "layer 32 outside 0..31"},
        {"scenes/table_rows.json", "/objects/0 \"A\"/components/0/weights",
         "1 entries where \"tags\" has 2 (the lists are the columns of one table)"},
        {"scenes/table_short.json", "/objects/0 \"A\"/components/0/tags", "a table of 1 rows; at least 2 needed"},
        // Hostile input meets a limit with the place, never the stack or the memory.
        {"scenes/deep.json", "/objects/0/components/0/tags/0/0/0", "nested deeper than 256 levels"},
        {"scenes/duplicate_key.json", "/objects/0/name", "duplicate key \"name\""},
        {"scenes/long_string.json", "/objects/0/components/0/label", "string of 70000 bytes, longer than 65536"},
        {"scenes/big_number.json", "", "number overflow parsing '1e400'"},
        {"scenes/range.json", "/objects/0 \"A\"/components/0/count", "\"count\" -1 outside 0..100"},
        {"scenes/zero.json", "/objects/0 \"A\"/components/0/settings", "data/zero.json: leaves the assets folder"},
    };
    const std::string root = DataRoot("bad");
    std::vector<std::string> buildList;
    std::string error;
    // Read through a separate database, so that each case can find its scene's index by path. The
    // order of the cases thus need not match the build list.
    ASSERT_TRUE(host::AssetDatabase(root).LoadBuildList(buildList, error)) << error;

    host::Engine engine(Config(root));
    ASSERT_TRUE(engine.LoadSceneNow(0, error)) << error;
    // A copy of the ids, taken while the good scene is active. Each failed load is compared with
    // it, so it must not change along with the engine.
    const std::vector<host::ObjectId> before = engine.RootObjects();
    const size_t objectsBefore = before.size();
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto it = std::find(buildList.begin(), buildList.end(), c.file);
        // Stops here if the file is not in the build list; otherwise the index below would be one
        // past its end.
        ASSERT_NE(it, buildList.end());
        // Without this, the text left by the case before could satisfy the checks.
        error.clear();
        EXPECT_FALSE(engine.LoadSceneNow(static_cast<int>(it - buildList.begin()), error));
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the file's full path.
        EXPECT_EQ(error.rfind(root + "/" + c.file + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.pointer), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // The long-string case has 70000 bytes in one value; the limit of 600 proves that the
        // message does not echo it.
        EXPECT_LT(error.size(), 600u) << error.substr(0, 600);
        // The same ids in the same order: the failed load neither added objects nor replaced the
        // running scene.
        EXPECT_EQ(engine.RootObjects(), before);
        EXPECT_EQ(engine.ActiveSceneName(), "Good");
    }
    EXPECT_EQ(engine.RootObjects().size(), objectsBefore);

    // The wording designers see, exactly.
    const std::string file = "scenes/wrong_type.json";
    EXPECT_FALSE(engine.Assets().LoadScene(file, error));
    EXPECT_EQ(error, root + "/" + file + ": /objects/1 \"B\"/children/0 \"C\"/components/1/count: expected integer, got \"ten\"");
}

TEST_F(LoaderTest, AssetCheckPassesAGoodFolderAndReportsEachBrokenFile) {
    std::vector<std::string> errors;
    // The result is the number of files checked, not the number of faults.
    EXPECT_EQ(host::CheckAssets(DataRoot("good"), errors), 7);
    // The streamed part is evaluated only when the expectation fails, and then there is a first
    // element to print.
    EXPECT_TRUE(errors.empty()) << errors.front();

    const std::string broken = DataRoot("broken");
    // Four files are checked and two reported, so a broken file does not stop the check of the
    // others.
    EXPECT_EQ(host::CheckAssets(broken, errors), 4);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], broken + "/data/bad.json: /volume: expected number, got \"loud\"");
    EXPECT_EQ(errors[1], broken + "/templates/typo.json: /objects/0 \"Typo\"/components/0/cuont: unknown field \"cuont\" on LoaderProbe"
                         " (did you mean \"count\"?)");
}

// Files made at run time that git cannot hold: a FIFO, a chain of references deeper than any
// real one, and the offline check over readers that once went round the path rules.
class HostileFilesTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        char pattern[] = "/tmp/smooch-hostile-XXXXXX";
        // mkdtemp writes the final name over the X characters, so pattern must be a writable array
        // and not a pointer to a literal.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    // Removes links without following them, so the targets of the symbolic links made by the tests
    // are left alone.
    void TearDown() override { std::filesystem::remove_all(root_); }
    // Takes a path relative to root_ and replaces a file that is already there. The stream is a
    // temporary, closed at the end of the statement, so the text is complete on disk before a test
    // reads it.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    std::filesystem::path root_;
};

TEST_F(HostileFilesTest, FifoAndDeepReferenceChainsAreRefused) {
    std::filesystem::create_directories(root_ / "data");
    // Opening a FIFO for reading blocks until a writer appears. The loader has to look at the file
    // type first, or this test would hang instead of failing.
    ASSERT_EQ(::mkfifo((root_ / "data/fifo.json").c_str(), 0644), 0);
    host::AssetDatabase db(root_.string());
    std::string error;
    EXPECT_FALSE(db.LoadAsset("data/fifo.json", error));
    EXPECT_EQ(error, (root_ / "data/fifo.json").string() + ": not a regular file");

    // t0 -> t1 -> ... -> t39, each naming the next through a field; within the limit it loads.
    const int chain = 40;
    for (int i = 0; i < chain; ++i) {
        // The last file, t39, gets null instead of a reference, which ends the chain.
        const std::string next = i + 1 < chain ? R"({"template": "templates/t)" + std::to_string(i + 1) + R"(.json"})" : "null";
        Write("templates/t" + std::to_string(i) + ".json",
              R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "spawn": )" + next + "}]}]}");
    }
    // From t20 to t39 there are 20 files, within the limit of 32. A database of its own keeps
    // these templates out of db's cache, where they could shorten the walk from t0.
    EXPECT_TRUE(host::AssetDatabase(root_.string()).LoadTemplate("templates/t20.json", error)) << error;
    // t0 to t31 are 32 files, so t32 is the first one too deep. The message names it together with
    // the file where the walk began.
    EXPECT_FALSE(db.LoadTemplate("templates/t0.json", error));
    EXPECT_NE(error.find("templates/t32.json: files refer to files more than 32 deep (from templates/t0.json)"),
              std::string::npos)
        << error.substr(0, 300);
}

TEST_F(HostileFilesTest, AssetCheckReadsControllersAndStringTablesByThePathRules) {
    // Lies beside the assets folder, not in it. The link below therefore has a real target and is
    // refused for where it leads, not because the file is missing.
    Write("outside.json", "{}");
    std::filesystem::create_directories(root_ / "assets/anim");
    ASSERT_EQ(::mkfifo((root_ / "assets/anim/fifo.json").c_str(), 0644), 0);
    // Reading /dev/zero never reaches an end, so this link must be refused before its content is
    // read.
    std::filesystem::create_symlink("/dev/zero", root_ / "assets/anim/zero.json");
    std::filesystem::create_symlink("../../outside.json", root_ / "assets/anim/out.json");
    Write("assets/locale/en.json", R"({"strings": {"title": "Smooch", "play": 3}})");
    Write("assets/locale/fr.json", R"({"strings": {"title": "Smooch", "title": "Bisou"}})");
    const std::string assets = (root_ / "assets").string();
    std::vector<std::string> errors;
    // Three files under anim and two under locale; outside.json is not counted.
    EXPECT_EQ(host::CheckAssets(assets, errors), 5);
    // In path order, although zero.json was made before out.json. Directory iteration promises no
    // order, so the check has to sort for this comparison to hold.
    const std::vector<std::string> expected = {
        assets + "/anim/fifo.json: not a regular file",
        assets + "/anim/out.json: leaves the assets folder",
        assets + "/anim/zero.json: leaves the assets folder",
        assets + "/locale/en.json: /strings/play: expected string, got 3",
        assets + "/locale/fr.json: /strings/title: duplicate key \"title\"",
    };
    EXPECT_EQ(errors, expected);

    // At run time the broken table logs the same place and reads empty.
    host::Engine engine(Config(assets));
    std::string error;
    // Opened before SetLanguage, so that the load error is recorded, and closed before the file is
    // read back, so that all of it is written out.
    ASSERT_TRUE(engine.GetTrace().Open((root_ / "log.jsonl").string(), error)) << error;
    host::Localization strings(engine);
    strings.SetLanguage("en");
    engine.GetTrace().Close();
    std::ifstream in(root_ / "log.jsonl");
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("/locale/en.json: /strings/play: expected string, got 3"), std::string::npos) << log;
    // The entry "title" is valid in en.json, yet it is not found: one bad entry empties the whole
    // table.
    EXPECT_EQ(strings.Lookup("title"), nullptr);
}

}  // namespace

// A file with many mistakes lists them all at once, so a designer fixes them in one round.
using ManyFaultsTest = HostileFilesTest;

TEST_F(ManyFaultsTest, EveryFaultOfAFileIsListedInFileOrderWithTheObjectNames) {
    // Two faults in one asset. The scene that uses it shows the first and a note that there are
    // more; loading the asset itself shows both.
    Write("data/two.json", R"({"type": "LoaderSettings", "volume": "loud", "nope": 1})");
    // The faults are of different kinds and at different depths, so they are found in separate
    // steps and must be put back in file order. "Last" refers to "broken", whose id is known
    // although one of its components failed, and so adds no line of its own.
    Write("scenes/multi.json", R"({"name": "Multi", "objects": [
        {"name": "First", "components": [{"type": "LoaderProbe", "count": "three", "settings": {"asset": "data/two.json"}}]},
        {"name": "Area", "children": [
            {"name": "Man", "postion": [0, 0, 0], "components": [{"type": "LoaderProbe", "partner": {"ref": "ghost"}}]}]},
        {"name": "Broken", "id": "broken", "layer": 40, "components": [{"type": "LoaderProbe"}, {"type": "Nope"}]},
        {"name": "Last", "components": [{"type": "LoaderMarker"}, {"type": "LoaderProbe", "marker": {"ref": "broken"}}]}]})");
    const std::string root = root_.string();
    host::AssetDatabase db(root);
    std::string error;
    EXPECT_FALSE(db.LoadScene("scenes/multi.json", error));
    const std::string file = root + "/scenes/multi.json: ";
    // Fields are read after every object, yet the list keeps the file's order; the reference to
    // the object whose component failed is not a second fault.
    EXPECT_EQ(error, file + "/objects/0 \"First\"/components/0/count: expected integer, got \"three\"\n" +
                     file + "/objects/0 \"First\"/components/0/settings: " + root +
                     "/data/two.json: /volume: expected number, got \"loud\" (and more errors in that file)\n" +
                     file + "/objects/1 \"Area\"/children/0 \"Man\"/postion: unknown key \"postion\"\n" +
                     file + "/objects/1 \"Area\"/children/0 \"Man\"/components/0/partner/ref: no object with id \"ghost\" in this file\n" +
                     file + "/objects/2 \"Broken\"/layer: layer 40 outside 0..31\n" +
                     file + "/objects/2 \"Broken\"/components/1/type: unknown component type \"Nope\"");
    EXPECT_FALSE(db.LoadAsset("data/two.json", error));
    EXPECT_EQ(error, root + "/data/two.json: /volume: expected number, got \"loud\"\n" + root +
                         "/data/two.json: /nope: unknown field \"nope\" on LoaderSettings");
}

TEST_F(ManyFaultsTest, ALongListIsCutAndAHostileFileStopsBeingRead) {
    struct Case {
        int faults;
        const char* last;  // the line after the first fifty
    };
    // Fifty faults just fit and need no closing line. Of 61, fifty are shown and 11 counted. Of
    // 3000, reading stops at 1000, so 1000 - 50 = 950 are counted.
    for (const Case& c : {Case{50, nullptr}, Case{61, "... and 11 more errors"},
                          Case{3000, "... and 950 more errors (the check stops after 1000)"}}) {
        SCOPED_TRACE(c.faults);
        std::string objects;
        for (int i = 0; i < c.faults; ++i) objects += std::string(i ? "," : "") + R"({"name": "O", "layer": -1})";
        Write("scenes/many.json", R"({"name": "Many", "objects": [)" + objects + "]}");
        std::string error;
        EXPECT_FALSE(host::AssetDatabase(root_.string()).LoadScene("scenes/many.json", error));
        std::vector<std::string> lines;
        // Splits at line breaks. For the last line find returns npos, which min cuts to the size;
        // start then becomes size + 1 and the loop ends.
        for (size_t start = 0, end; start <= error.size(); start = end + 1) {
            end = std::min(error.find('\n', start), error.size());
            lines.push_back(error.substr(start, end - start));
        }
        const std::string file = (root_ / "scenes/many.json").string() + ": ";
        // Must be an ASSERT: the lines below index entries 49 and 50.
        ASSERT_EQ(lines.size(), c.last ? 51u : 50u);
        EXPECT_EQ(lines[49], file + "/objects/49 \"O\"/layer: layer -1 outside 0..31");
        if (c.last) {
            EXPECT_EQ(lines[50], file + c.last);
        }
    }
}

TEST_F(ManyFaultsTest, ALevelLackingWhatPlayNeedsIsWarnedOfAndStillPasses) {
    // Lists level.json alone, which is what makes it a level. The demo scene lacks everything
    // asked for below but gets no warning.
    Write("scenes/build.json", R"({"scenes": ["scenes/level.json"]})");
    // The probe has friend set, settings given as null and spawn left out. Null and left out are
    // treated alike: both lead to a warning.
    const std::string objects = R"("objects": [
        {"name": "A", "components": [{"type": "LoaderProbe", "friend": {"ref": "b"}, "settings": null}]},
        {"name": "B", "id": "b", "components": [{"type": "LoaderMarker"}]}])";
    Write("scenes/level.json", R"({"name": "Level", )" + objects + "}");
    Write("scenes/demo.json", R"({"name": "Demo", "objects": [{"name": "Lone"}]})");  // not a level
    // Each need pairs component types with the fields that must be set. The marker on B meets the
    // first, the probe fails two fields of the second, and the third yields one warning for its
    // three types together.
    const std::vector<host::LevelNeed> needs = {
        {{"LoaderMarker"}, {}},
        {{"LoaderProbe"}, {"friend", "spawn", "settings"}},
        {{"Nope", "Other", "Third"}, {}},
    };
    std::vector<std::string> errors, warnings;
    // Counts build.json and both scenes. What is missing goes to warnings, so errors stays empty
    // and the folder passes.
    EXPECT_EQ(host::CheckAssets(root_.string(), errors, &warnings, needs), 3);
    EXPECT_TRUE(errors.empty()) << errors.front();
    const std::string level = (root_ / "scenes/level.json").string();
    const std::vector<std::string> expected = {
        level + ": warning: LoaderProbe has no spawn: the level cannot be played",
        level + ": warning: LoaderProbe has no settings: the level cannot be played",
        level + ": warning: no Nope, Other or Third: the level cannot be played",
    };
    EXPECT_EQ(warnings, expected);
}

TEST_F(ManyFaultsTest, EveryBadEntryOfTheBuildListIsListed) {
    Write("scenes/a.json", R"({"name": "A", "objects": []})");
    // Entry 0 is good; the others are a missing file, a number and a path out of the folder,
    // followed by an unknown key.
    Write("scenes/build.json", R"({"scenes": ["scenes/a.json", "scenes/gone.json", 3, "../a.json"], "extra": 1})");
    host::AssetDatabase db(root_.string());
    std::vector<std::string> scenes;
    std::string error;
    EXPECT_FALSE(db.LoadBuildList(scenes, error));
    // One bad entry leaves the whole list empty, the good scene included, so a caller cannot go on
    // with part of it.
    EXPECT_TRUE(scenes.empty());
    const std::string root = root_.string(), file = root + "/scenes/build.json: ";
    EXPECT_EQ(error, file + "/scenes/1: " + root + "/scenes/gone.json: file not found\n" +
                     file + "/scenes/2: expected string, got 3\n" +
                     file + "/scenes/3: " + root + "/../a.json: leaves the assets folder\n" +
                     file + "/extra: unknown key \"extra\"");
}
